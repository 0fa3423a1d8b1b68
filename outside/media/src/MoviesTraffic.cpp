#include "MoviesTraffic.h"

#include "Paint.h"
#include "Signs.h"
#include "Vehicles.h"

#include <QPainterPath>
#include <QtMath>
#include <cmath>
#include <initializer_list>

namespace media {

namespace {

constexpr double W = 480, H = 300;
const QColor kGrass(0x7C, 0xB8, 0x62);
const QColor kRoad(0x5A, 0x60, 0x6A);
const QColor kKerb(0xC8, 0xC4, 0xBC);
const QColor kLine(0xF4, 0xF4, 0xF0);
const QColor kYellowLine(0xF2, 0xC0, 0x2A);
const QColor kRed(0xE0, 0x3A, 0x3A); // our car in every movie
const double kCarLen = 62;           // a car 4.6 m long; a lane of 3.5 m is then about 48 px

double Clamp01(double v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
double Ease(double v) {
    v = Clamp01(v);
    return v * v * (3 - 2 * v);
}
// Distance covered by time u of a stop from speed v over the braking time d (constant deceleration).
double Braking(double u, double v, double d) {
    u = qBound(0.0, u, d);
    return v * u - v * u * u / (2 * d);
}
bool BlinkOn(double t) {
    return int(t * 4) % 2 == 0;
}

void Caption(QPainter& p, const QString& text) {
    Badge(p, QRectF(10, H - 38, W - 20, 30), 8, QColor(0, 0, 0, 140), text, Sans(17, true), Qt::white);
}

void Label(QPainter& p, QPointF centre, const QString& text) {
    Badge(p, QRectF(centre.x() - 30, centre.y() - 12, 60, 24), 6, QColor(0, 0, 0, 110), text, Sans(14, true),
          Qt::white);
}

// Lamps of a car drawn by DrawCarTop (design: 100 long, 48 wide, front at y = -50) lit amber.
void Lamps(QPainter& p, QPointF pos, double heading, double length, std::initializer_list<QPointF> at) {
    p.save();
    p.translate(pos);
    p.rotate(heading);
    p.scale(length / 100, length / 100);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xB0, 0x10));
    for (QPointF c : at)
        p.drawEllipse(c, 8, 8);
    p.restore();
}
void Indicator(QPainter& p, QPointF pos, double heading, bool right) {
    const double x = right ? 24 : -24;
    Lamps(p, pos, heading, kCarLen, {QPointF(x, -48), QPointF(x, 48)});
}
void Hazards(QPainter& p, QPointF pos, double heading, double length) {
    Lamps(p, pos, heading, length, {QPointF(-24, -48), QPointF(24, -48), QPointF(-24, 48), QPointF(24, 48)});
}

// A walker seen from above, heading in degrees (0 up the picture), stepping with phase (radians).
void WalkerTop(QPainter& p, QPointF pos, double heading, double phase, const QColor& shirt, double size = 1) {
    p.save();
    p.translate(pos);
    p.rotate(heading);
    p.scale(size, size);
    p.setPen(Qt::NoPen);
    const double step = 5 * std::sin(phase);
    p.setBrush(QColor(0x2E, 0x3A, 0x58));
    p.drawEllipse(QPointF(-3.2, -step), 2.6, 4);
    p.drawEllipse(QPointF(3.2, step), 2.6, 4);
    p.setBrush(shirt.darker(115));
    p.drawEllipse(QPointF(-8, step * 0.8), 2.4, 3.6);
    p.drawEllipse(QPointF(8, -step * 0.8), 2.4, 3.6);
    p.setBrush(shirt);
    p.drawEllipse(QPointF(0, 0), 8.5, 5);
    p.setBrush(QColor(0x3A, 0x2A, 0x20));
    p.drawEllipse(QPointF(0, 0.5), 4.4, 4.4);
    p.restore();
}

// A sign of the sign set seen from above at a road side: the plate drawn flat beside its post.
void SignAt(QPainter& p, const QString& name, QPointF post, double size) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawEllipse(post + QPointF(2, 2), 3.5, 3.5);
    p.setBrush(QColor(0x8A, 0x90, 0x98));
    p.drawEllipse(post, 3, 3);
    p.drawImage(QRectF(post.x() - size / 2, post.y() - size - 4, size, size), DrawSign(name, true));
}

// A straight road running up the picture between x0 and x1, with kerbs and footways beside it.
void VerticalStreet(QPainter& p, double x0, double x1, double footway) {
    p.fillRect(QRectF(0, 0, W, H), kGrass);
    p.setPen(Qt::NoPen);
    p.setBrush(kKerb);
    p.drawRect(QRectF(x0 - footway, 0, x1 - x0 + 2 * footway, H));
    p.setBrush(QColor(0xB0, 0xAC, 0xA4));
    p.drawRect(QRectF(x0 - 3, 0, 3, H));
    p.drawRect(QRectF(x1, 0, 3, H));
    p.setBrush(kRoad);
    p.drawRect(QRectF(x0, 0, x1 - x0, H));
}

} // namespace

// a07: a zebra crossing without signals; a pedestrian crosses, both directions stop and let him pass.
void MovieZebraCrossing(QPainter& p, double t) {
    const double x0 = 192, x1 = 288, cx = 240, zTop = 84, zBottom = 132;
    VerticalStreet(p, x0, x1, 34);
    // Blocks of houses behind the footways
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE6, 0xD8, 0xC0));
    p.drawRect(QRectF(20, 150, 110, 100));
    p.drawRect(QRectF(350, 160, 110, 90));
    p.drawRect(QRectF(20, -10, 110, 60));
    p.drawRect(QRectF(350, -10, 110, 50));
    p.setBrush(QColor(0xC0, 0x5A, 0x40));
    p.drawRect(QRectF(20, 150, 110, 8));
    p.drawRect(QRectF(350, 160, 110, 8));
    // Yellow centre line, broken by the crossing
    p.setBrush(kYellowLine);
    p.drawRect(QRectF(cx - 2, 0, 4, zTop - 10));
    p.drawRect(QRectF(cx - 2, zBottom + 10, 4, H));
    // The zebra crossing: white bars along the road, 0.45 m wide with 0.6 m gaps
    p.setBrush(kLine);
    for (double x = x0 + 4; x + 6 <= x1 - 2; x += 14)
        p.drawRect(QRectF(x, zTop, 6, zBottom - zTop));
    // The diamond that warns of the crossing ahead, in both directions
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kLine, 3));
    for (QPointF d : {QPointF(264, 232), QPointF(216, 20)})
        p.drawPolygon(
            QPolygonF({d + QPointF(0, -22), d + QPointF(9, 0), d + QPointF(0, 22), d + QPointF(-9, 0)}));
    p.setPen(Qt::NoPen);
    SignAt(p, "m11", QPointF(306, 178), 34);
    SignAt(p, "m11", QPointF(174, 74), 34);

    // The pedestrian walks from the right footway to the left one along the crossing
    const double walkStart = 0.3, speed = 48;
    const double px = 304 - speed * qMax(0.0, t - walkStart);
    WalkerTop(p, QPointF(qMax(px, 166.0), 108), -90, t > walkStart && px > 166 ? t * 11 : 0,
              QColor(0xE0, 0x40, 0x50), 1.8);
    const double clearOfRoad = walkStart + (304 - x0 + 10) / speed; // when he has left the road

    // Our car comes up, brakes to a stop before the crossing, waits and goes on
    const double stopY = zBottom + 8 + kCarLen / 2;
    const double brakeFrom = 0.2, brakeTime = 1.4;
    double y;
    bool braking = false;
    const double approach = 330 - stopY; // covered in brakeFrom + brakeTime
    const double v0 = approach / (brakeFrom + brakeTime / 2);
    if (t < brakeFrom) {
        y = 330 - v0 * t;
    } else if (t < clearOfRoad) {
        y = 330 - v0 * brakeFrom - Braking(t - brakeFrom, v0, brakeTime);
        braking = true;
    } else {
        const double u = t - clearOfRoad;
        y = stopY - 60 * u * u;
    }
    DrawCarTop(p, QPointF(264, y), 0, kCarLen, kRed, braking);
    // The oncoming car also stops before the crossing
    const double oStop = zTop - 8 - kCarLen / 2, oFrom = -40, oV = (oStop - oFrom) / 0.7;
    const double oClear = clearOfRoad - 0.1;
    double oy;
    if (t < 1.4)
        oy = oFrom + Braking(t, oV, 1.4);
    else if (t < oClear)
        oy = oStop;
    else
        oy = oStop + 70 * (t - oClear) * (t - oClear);
    DrawCarTop(p, QPointF(216, oy), 180, kCarLen, QColor(0x2F, 0x78, 0xD8), t < oClear);
    Caption(p, px > x0 ? "前方没有信号灯的人行横道，有行人正在通过" : "行人已通过人行横道");
}

} // namespace media
