// Road scene illustrations (480 x 300) and the frames of the short teaching movies.
#pragma once

#include <QImage>

namespace media {

QImage DrawScene(int number); // 1..kSceneCount
constexpr int kSceneCount = 19;
constexpr int kMovieFps = 12;
constexpr int kMovieFrames = 48; // four seconds
constexpr int kMovieCount = 19;  // the highest number landed; a number in between may have no movie
// Movie 1..kMovieCount, frame 0..kMovieFrames-1; a null image for a number that has no movie.
QImage DrawMovieFrame(int movie, int frame);

} // namespace media
