// Teaching movies of junction and road behaviour, a07..a12: each draws one 480 x 300 frame at time
// t seconds (0 .. kMovieFrames / kMovieFps) of a looping four-second movie.
#pragma once

#include <QPainter>

namespace media {

void MovieZebraCrossing(QPainter& p, double t); // a07
void MovieSchoolBus(QPainter& p, double t);     // a08
void MovieAmbulance(QPainter& p, double t);     // a09
void MovieRoundabout(QPainter& p, double t);    // a10
void MovieMountainRoad(QPainter& p, double t);  // a11
void MovieLevelCrossing(QPainter& p, double t); // a12

} // namespace media
