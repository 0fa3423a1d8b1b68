// Coloured vehicle illustrations (side view and top view) for interface pictures and road scenes.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

namespace media {

// Side views facing right, drawn into a box of aspect 2:1 (centred, keeping the aspect).
void DrawCarSide(QPainter& p, const QRectF& box, const QColor& body);
void DrawTruckSide(QPainter& p, const QRectF& box, const QColor& cab, const QColor& cargo);
void DrawBusSide(QPainter& p, const QRectF& box, const QColor& body);

// Top views: centre, heading in degrees (0 = up the picture, clockwise), length in pixels.
void DrawCarTop(QPainter& p, QPointF centre, double headingDegrees, double length, const QColor& body,
                bool brakeLights = false, bool headLights = false);
void DrawTruckTop(QPainter& p, QPointF centre, double headingDegrees, double length, const QColor& cab,
                  const QColor& cargo);

// Seen from behind (a car ahead in a driver's view), width in pixels, bottom centre at base.
void DrawCarRear(QPainter& p, QPointF base, double width, const QColor& body, bool brakeLights);
// Seen from the front (an oncoming car), width in pixels, bottom centre at base.
void DrawCarFront(QPainter& p, QPointF base, double width, const QColor& body, bool headLights);

} // namespace media
