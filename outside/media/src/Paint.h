// Shared drawing helpers: fonts, text boxes, gradients and small shapes used by every picture.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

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

// Maps a 100 x 100 design square onto box (centred, keeping the aspect).
void MapUnitBox(QPainter& p, const QRectF& box, double design = 100.0);

QPainterPath RoundedRect(const QRectF& r, double radius);
QPainterPath RegularPolygon(QPointF centre, double radius, int sides, double startDegrees);
// An equilateral triangle (apex up when pointUp) with rounded corners.
QPainterPath RoundedTriangle(QPointF centre, double side, double cornerRadius, bool pointUp = true);

// Light blue / white house colours.
inline const QColor kHouseBlue{0xC0, 0xDC, 0xFF};
inline const QColor kDeepBlue{0x1E, 0x5A, 0xA8};
inline const QColor kInk{0x22, 0x2A, 0x35};

} // namespace media
