// Shared drawing helpers: fonts, text boxes, gradients and small shapes used by every picture.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QRectF>
#include <QString>
#include <initializer_list>

namespace media {

QFont Sans(double pixelSize, bool bold = false);
QFont Serif(double pixelSize, bool bold = false);

QImage NewCanvas(int width, int height, const QColor& fill);
// A painter with antialiasing on for text, shapes and scaled images.
void Smooth(QPainter& p);

void TextIn(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& colour,
            int flags = Qt::AlignCenter);
// Text with a soft dark halo, for captions over pictures.
void ShadowText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& colour,
                int flags = Qt::AlignCenter);

// A filled box (rounded when radius > 0) with the text centred in it; leaves the pen off and the
// brush at fill, as the box was drawn.
void Badge(QPainter& p, const QRectF& box, double radius, const QColor& fill, const QString& text,
           const QFont& font, const QColor& colour);

// A solid, round-capped and round-joined pen, as symbols and pictograms are stroked.
QPen RoundPen(const QColor& colour, double width);

// Top to bottom from y0 to y1 (beyond them the end colours).
QLinearGradient Vertical(double y0, double y1, const QColor& top, const QColor& bottom);
// A glow of colour at centre fading out to nothing at radius.
QRadialGradient Glow(QPointF centre, double radius, const QColor& colour);

// Maps a 100 x 100 design square onto box (centred, keeping the aspect).
void MapUnitBox(QPainter& p, const QRectF& box, double design = 100.0);

QPainterPath RoundedRect(const QRectF& r, double radius);
QPainterPath RegularPolygon(QPointF centre, double radius, int sides, double startDegrees);
// An equilateral triangle (apex up when pointUp) with rounded corners.
QPainterPath RoundedTriangle(QPointF centre, double side, double cornerRadius, bool pointUp = true);

// A burst of 2 * rays points alternating between outer and inner radius, the first straight up.
QPolygonF StarBurst(QPointF centre, int rays, double outer, double inner);
// A line of humps rising from start to the right, each step long and rise high; inset is how far
// the curve's control points stand in from the ends of a hump.
QPainterPath Waves(QPointF start, int humps, double step, double rise, double inset);
// Open polylines in one path, one moveTo and then lineTo per list.
QPainterPath Polylines(std::initializer_list<std::initializer_list<QPointF>> lines);

// Light blue / white house colours.
inline const QColor kHouseBlue{0xC0, 0xDC, 0xFF};
inline const QColor kDeepBlue{0x1E, 0x5A, 0xA8};
inline const QColor kInk{0x22, 0x2A, 0x35};

} // namespace media
