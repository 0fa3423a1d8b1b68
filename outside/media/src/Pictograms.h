// Pictogram primitives for the traffic signs. Every routine draws into the current 100 x 100 design
// square of the painter (see MapUnitBox) in the ink colour; bg is the colour of the sign face, used
// for cut-outs (windows, gaps between wheels and body).
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>

namespace media::picto {

QPen Ink(const QColor& c, double width);

// A thick arrow along centre: the shaft stroked at width, a head of headLength x headWidth at the end.
void Arrow(QPainter& p, const QPainterPath& centre, double width, double headLength, double headWidth,
           const QColor& ink);
QPainterPath Line(QPointF a, QPointF b);

void StraightArrow(QPainter& p, const QColor& ink);
void TurnArrow(QPainter& p, bool left, const QColor& ink);
void StraightAndTurnArrow(QPainter& p, bool left, const QColor& ink);
void UTurnArrow(QPainter& p, const QColor& ink);
void KeepRightArrow(QPainter& p, const QColor& ink);
// Two vertical arrows side by side, the left one pointing down to bottom, the right one back up.
void TwoWayArrows(QPainter& p, double bottom, double width, double headLength, double headWidth,
                  const QColor& down, const QColor& up);
void RoundaboutArrows(QPainter& p, QPointF centre, double radius, double width, const QColor& ink);

// A walking person 100 units tall whose feet stand at origin + (50, 100) * scale.
void Walker(QPainter& p, QPointF origin, double scale, const QColor& ink, bool child = false);
void Bicycle(QPainter& p, QPointF origin, double scale, const QColor& ink);
void CarSide(QPainter& p, QPointF origin, double scale, bool facingRight, const QColor& ink,
             const QColor& bg);
void CarRear(QPainter& p, QPointF origin, double scale, const QColor& ink, const QColor& bg);
void CarFront(QPainter& p, QPointF origin, double scale, const QColor& ink, const QColor& bg);
void Cow(QPainter& p, const QColor& ink, const QColor& bg);
void Worker(QPainter& p, const QColor& ink);
void FallingRocks(QPainter& p, const QColor& ink);
void Windsock(QPainter& p, const QColor& ink, const QColor& bg);
void SkiddingCar(QPainter& p, const QColor& ink, const QColor& bg);
void MountainRoad(QPainter& p, const QColor& ink, const QColor& bg);
void Embankment(QPainter& p, const QColor& ink, const QColor& bg);
void Village(QPainter& p, const QColor& ink, const QColor& bg);
void Tunnel(QPainter& p, const QColor& ink, const QColor& bg);
void HumpBridge(QPainter& p, const QColor& ink);
void Fence(QPainter& p, const QColor& ink);
void Crash(QPainter& p, const QColor& ink, const QColor& bg);
void TrafficLight(QPainter& p, const QColor& housing);
void Horn(QPainter& p, const QColor& ink, bool waves);
void Slope(QPainter& p, bool up, const QColor& ink, const QColor& bg);
// Road edges seen from above: narrowing on both sides, on the right only, or a narrow bridge.
void Narrowing(QPainter& p, bool bothSides, const QColor& ink);
void NarrowBridge(QPainter& p, const QColor& ink);

} // namespace media::picto
