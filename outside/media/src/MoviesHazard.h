// Teaching movies on night driving, bad weather and emergencies (a13..a19), 480 x 300 like the others.
#pragma once

class QPainter;

namespace media {

// Draws one frame of a movie at t seconds from its start.
using MovieDraw = void (*)(QPainter& p, double t);

// The movie of that number, or nullptr when the number is not one of this set.
MovieDraw HazardMovie(int number);

} // namespace media
