// What the question scenes and the teaching movies draw with: easing of motion, the caption strip
// along the bottom of the 480 x 300 frame, the lamps of a car drawn from above.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <initializer_list>

namespace media {

// The colours of the road scenes: asphalt, verge, white and yellow road markings.
inline const QColor kRoad(0x5A, 0x60, 0x6A);
inline const QColor kGrass(0x7C, 0xB8, 0x62);
inline const QColor kLine(0xF4, 0xF4, 0xF0);
inline const QColor kYellowLine(0xF2, 0xC0, 0x2A);

double Clamp01(double v);
// Smooth from 0 to 1 as v goes from 0 to 1 (held outside).
double Ease(double v);
// The situation in words on a dark strip; shade is the strip's opacity.
void Caption(QPainter& p, const QString& text, int shade = 140);
// A night sky's stars: count small dots across the frame's width, above y = height, placed by seed
// (the same every time), in the painter's brush left at the given colour.
void Stars(QPainter& p, quint32 seed, int count, double height, const QColor& colour);
// Amber lamps of a car drawn by DrawCarTop at pos, at offsets in the car's own frame.
void Blinkers(QPainter& p, QPointF pos, double heading, std::initializer_list<QPointF> lamps);

} // namespace media
