// The dashboard diagram and the single-light cards.
#pragma once

#include "Lights.h"

#include <QImage>

namespace media {

QImage DrawDashDiagram();          // 750 x 1057
QImage DrawLightCard(Light light); // 300 x 200, dark panel, lit symbol, no caption
// A round dial: value range [0, maxValue], ticks every majorStep with minorPerMajor subdivisions,
// the arc in red from redFrom on (redFrom <= 0: none).
void DrawDial(QPainter& p, QPointF centre, double radius, double maxValue, double majorStep,
              int minorPerMajor, double labelDivisor, double redFrom, double value, const QString& caption,
              const QString& unit);

} // namespace media
