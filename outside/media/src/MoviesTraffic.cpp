#include "MoviesTraffic.h"

#include "MovieKit.h"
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
const QColor kKerb(0xC8, 0xC4, 0xBC);
const QColor kRed(0xE0, 0x3A, 0x3A); // our car in every movie
const double kCarLen = 62;           // a car 4.6 m long; a lane of 3.5 m is then about 48 px

// Distance covered by time u of a stop from speed v over the braking time d (constant deceleration).
double Braking(double u, double v, double d) {
    u = qBound(0.0, u, d);
    return v * u - v * u * u / (2 * d);
}
// Whole pixels for what moves: the video coder predicts whole-pixel motion far better than fractions.
double Px(double v) {
    return std::round(v);
}
bool BlinkOn(double t) {
    return int(t * 4) % 2 == 0;
}

// A place name over the scene, large enough to read when the movie is shown at half size.
void Label(QPainter& p, QPointF centre, const QString& text) {
    Badge(p, QRectF(centre.x() - 40, centre.y() - 17, 80, 34), 8, QColor(0, 0, 0, 120), text, Sans(22, true),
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

// Lane dashes along a horizontal road at y, moving left by shift (the camera travels with the traffic).
void DashesH(QPainter& p, double y, double shift = 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(kLine);
    for (double x = -std::fmod(shift, 60) - 60; x < W; x += 60)
        p.drawRect(QRectF(x, y - 1.5, 32, 3));
}

// Double solid yellow centre line along a horizontal road, centred at y.
void DoubleYellowH(QPainter& p, double y) {
    p.setPen(Qt::NoPen);
    p.setBrush(kYellowLine);
    p.drawRect(QRectF(0, y - 4, W, 3));
    p.drawRect(QRectF(0, y + 1, W, 3));
}

// The shadow and outlined body of a vehicle seen from above; leaves the pen off.
void BodyTop(QPainter& p, const QRectF& body, double radius, const QColor& outline, const QColor& fill) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(body.translated(2, 3), radius, radius);
    p.setPen(QPen(outline, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(body, radius, radius);
    p.setPen(Qt::NoPen);
}

// A school bus seen from above facing right, centre at c, length len: yellow body, 校车 on the roof,
// the stop sign on its left side swung out when signOut, hazard lamps lit when flash.
void SchoolBusTop(QPainter& p, QPointF c, double len, bool signOut, bool flash) {
    const double w = len * 0.3;
    const QRectF body(c.x() - len / 2, c.y() - w / 2, len, w);
    BodyTop(p, body, 6, QColor(0xA0, 0x78, 0x00), QColor(0xFF, 0xC2, 0x0E));
    p.setBrush(QColor(0x2A, 0x3E, 0x55)); // windscreen at the front
    p.drawRoundedRect(QRectF(body.right() - len * 0.07, body.top() + 3, len * 0.05, w - 6), 2, 2);
    p.setBrush(QColor(0xFF, 0xD8, 0x50));
    p.drawRoundedRect(QRectF(body.left() + len * 0.08, body.top() + 5, len * 0.76, w - 10), 4, 4);
    TextIn(p, QRectF(body.left() + len * 0.08, body.top(), len * 0.76, w), "校车", Sans(w * 0.55, true),
           QColor(0x20, 0x20, 0x20));
    if (flash)
        for (double x : {body.left() + 3, body.right() - 3})
            for (double y : {body.top() + 3, body.bottom() - 3}) {
                p.setBrush(Glow(QPointF(x, y), 12, QColor(0xFF, 0xB0, 0x10, 230)));
                p.drawEllipse(QPointF(x, y), 12, 12);
            }
    if (signOut) {
        const QPointF hinge(body.right() - len * 0.2, body.top());
        const QPointF face = hinge + QPointF(0, -15);
        p.setPen(QPen(QColor(0x50, 0x50, 0x50), 2));
        p.drawLine(hinge, face);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(QColor(0xD8, 0x1E, 0x1E));
        p.drawPolygon(QPolygonF(RegularPolygon(face, 11, 8, 22.5).toFillPolygon()));
        TextIn(p, QRectF(face.x() - 10, face.y() - 10, 20, 20), "停", Sans(12, true), Qt::white);
    }
}

// An ambulance seen from above facing right: white, red stripes and cross, a light bar whose red and
// blue halves take turns.
void AmbulanceTop(QPainter& p, QPointF c, double len, double t) {
    const double w = len * 0.4;
    const QRectF body(c.x() - len / 2, c.y() - w / 2, len, w);
    BodyTop(p, body, 7, QColor(0x90, 0x90, 0x98), QColor(0xF6, 0xF6, 0xF4));
    p.setBrush(QColor(0xD0, 0x20, 0x28));
    p.drawRect(QRectF(body.left() + 4, body.top(), len * 0.62, 4));
    p.drawRect(QRectF(body.left() + 4, body.bottom() - 4, len * 0.62, 4));
    const QPointF cross(body.left() + len * 0.38, c.y());
    p.drawRect(QRectF(cross.x() - 9, cross.y() - 3, 18, 6));
    p.drawRect(QRectF(cross.x() - 3, cross.y() - 9, 6, 18));
    p.setBrush(QColor(0x2A, 0x3E, 0x55));
    p.drawRoundedRect(QRectF(body.right() - len * 0.2, body.top() + 4, len * 0.08, w - 8), 3, 3);
    const bool redTurn = int(t * 6) % 2 == 0;
    const QRectF bar(body.right() - len * 0.3, body.top() + 3, len * 0.08, w - 6);
    const QRectF redHalf(bar.left(), bar.top(), bar.width(), bar.height() / 2);
    const QRectF blueHalf(bar.left(), bar.center().y(), bar.width(), bar.height() / 2);
    p.setBrush(redTurn ? QColor(0xFF, 0x30, 0x30) : QColor(0x80, 0x20, 0x20));
    p.drawRect(redHalf);
    p.setBrush(redTurn ? QColor(0x20, 0x30, 0x80) : QColor(0x30, 0x70, 0xFF));
    p.drawRect(blueHalf);
    const QRectF lit = redTurn ? redHalf : blueHalf;
    p.setBrush(Glow(lit.center(), 16, redTurn ? QColor(255, 40, 40, 170) : QColor(40, 110, 255, 170)));
    p.drawEllipse(lit.center(), 16, 16);
    // The siren: arcs ahead, one more every few frames
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 1 + int(t * 4) % 3; ++i) {
        const double r = 14 + 12 * i;
        p.setPen(QPen(QColor(255, 255, 255, 200 - 55 * i), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(body.right() - r, c.y() - r, 2 * r, 2 * r), -40 * 16, 80 * 16);
    }
}

// Where a vehicle that follows path is after s pixels: its centre and heading (0 up, clockwise).
struct Place {
    QPointF pos;
    double heading;
};
Place Along(const QPainterPath& path, double s) {
    const double len = path.length();
    const double a = path.percentAtLength(qBound(0.0, s - 0.5, len));
    const double b = path.percentAtLength(qBound(0.0, s + 0.5, len));
    const QPointF pa = path.pointAtPercent(a), pb = path.pointAtPercent(b);
    const QPointF at = path.pointAtPercent(path.percentAtLength(qBound(0.0, s, len)));
    return {QPointF(Px(at.x()), Px(at.y())), qRadiansToDegrees(std::atan2(pb.x() - pa.x(), pa.y() - pb.y()))};
}
// The point of a circle round c at angle theta (degrees, clockwise from the 3 o'clock position).
QPointF OnCircle(QPointF c, double r, double theta) {
    return c + QPointF(r * qCos(qDegreesToRadians(theta)), r * qSin(qDegreesToRadians(theta)));
}
// Where the heading (0 up, clockwise) points, as a unit vector.
QPointF Towards(double heading) {
    return {qSin(qDegreesToRadians(heading)), -qCos(qDegreesToRadians(heading))};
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
    WalkerTop(p, QPointF(Px(qMax(px, 166.0)), 108), -90, t > walkStart && px > 166 ? t * 11 : 0,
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
    DrawCarTop(p, QPointF(264, Px(y)), 0, kCarLen, kRed, braking);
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
    DrawCarTop(p, QPointF(216, Px(oy)), 180, kCarLen, QColor(0x2F, 0x78, 0xD8), t < oClear);
    Caption(p, px > x0 ? "前方没有信号灯的人行横道，有行人正在通过" : "行人已通过人行横道");
}

// a08: a school bus stopped at the kerb of a road with three lanes each way, its stop sign out: the car
// behind it and the car in the next lane stop and wait, the car in the far lane slows down and passes.
void MovieSchoolBus(QPainter& p, double t) {
    p.fillRect(QRectF(0, 0, W, H), kGrass);
    p.setPen(Qt::NoPen);
    p.setBrush(kRoad);
    p.drawRect(QRectF(0, 0, W, 226));
    p.setBrush(kKerb);
    p.drawRect(QRectF(0, 226, W, H - 226));
    p.setBrush(QColor(0xB0, 0xAC, 0xA4));
    p.drawRect(QRectF(0, 226, W, 3));
    DoubleYellowH(p, 90);
    DashesH(p, 42);
    DashesH(p, 138);
    DashesH(p, 182);
    // Direction arrows on our side
    for (double y : {116.0, 160.0, 204.0}) {
        p.setBrush(QColor(0xF4, 0xF4, 0xF0, 200));
        p.drawPolygon(QPolygonF(
            {{30, y - 3}, {56, y - 3}, {56, y - 8}, {70, y}, {56, y + 8}, {56, y + 3}, {30, y + 3}}));
    }
    const QPointF bus(352, 204);
    const double busLen = 128;
    SchoolBusTop(p, bus, busLen, true, BlinkOn(t));
    // Pupils step down on the kerb side and walk away along the footway
    for (int i = 0; i < 2; ++i) {
        const double u = Clamp01((t - 0.4 - 1.2 * i) / 2.6);
        if (t < 0.4 + 1.2 * i) continue;
        const QPointF door(bus.x() + busLen * 0.3, 230);
        WalkerTop(p, door + QPointF(Px(56 * u), Px(10 * Ease(u * 3))), 90 + 60 * (1 - Ease(u * 3)), t * 10,
                  i ? QColor(0x3A, 0x8A, 0xD8) : QColor(0xF0, 0x80, 0x30), 1.5);
    }
    // Behind the bus (lane 3) and in the next lane (lane 2): come up, stop, wait
    const double rearOfBus = bus.x() - busLen / 2;
    auto stopAt = [&](double from, double stop, double brakeEnd) {
        const double v = 2 * (stop - from) / brakeEnd; // one constant deceleration from t = 0
        return from + Braking(t, v, brakeEnd);
    };
    const double xBehind = stopAt(-40, rearOfBus - 10 - kCarLen / 2, 1.6);
    DrawCarTop(p, QPointF(Px(xBehind), 204), 90, kCarLen, QColor(0xF0, 0xF0, 0xF0), t > 0.2);
    const double xNext = stopAt(-110, rearOfBus - 4 - kCarLen / 2, 2.2);
    DrawCarTop(p, QPointF(Px(xNext), 160), 90, kCarLen, kRed, t > 0.2);
    // The far lane (lane 1): slows down while it passes the bus
    const double xFar = t < 1 ? -60 + 168 * t : 108 + 84 * (t - 1);
    DrawCarTop(p, QPointF(Px(xFar), 116), 90, kCarLen, QColor(0x2F, 0x78, 0xD8), t > 0.7 && t < 1.2);
    Caption(p, "校车停靠上下学生，开启危险报警闪光灯和停车指示标志");
}

// a09: an ambulance with siren and lights comes up from behind in our lane; we indicate, move over to
// the right lane and slow down, and it passes.
void MovieAmbulance(QPainter& p, double t) {
    p.fillRect(QRectF(0, 0, W, H), kGrass);
    p.setPen(Qt::NoPen);
    p.setBrush(kRoad);
    p.drawRect(QRectF(0, 0, W, 192));
    p.setBrush(kKerb);
    p.drawRect(QRectF(0, 192, W, 30));
    p.setBrush(QColor(0xB0, 0xAC, 0xA4));
    p.drawRect(QRectF(0, 192, W, 3));
    DoubleYellowH(p, 96);
    DashesH(p, 46);
    DashesH(p, 146);
    for (double x = 60; x < W; x += 120) {
        p.setBrush(QColor(0x3C, 0x8C, 0x46));
        p.drawEllipse(QPointF(x, 246), 20, 20);
        p.setBrush(QColor(0x52, 0xA4, 0x58));
        p.drawEllipse(QPointF(x - 5, 241), 10, 10);
    }
    // Our car: inner lane, then over to the right lane and slower
    const double change = Clamp01((t - 0.9) / 0.9);
    const double y = 123 + 46 * Ease(change);
    const double heading = 90 + 16 * std::sin(M_PI * change);
    const double x = t < 0.9 ? 120 + 72 * t : 120 + 72 * 0.9 + 72 * (t - 0.9) - 12 * (t - 0.9) * (t - 0.9);
    DrawCarTop(p, QPointF(Px(x), Px(y)), heading, kCarLen, kRed, t > 0.9 && t < 3.2);
    if (t > 0.6 && t < 1.9 && BlinkOn(t)) Indicator(p, QPointF(x, y), heading, true);
    // The ambulance, much faster, keeps to the inner lane
    AmbulanceTop(p, QPointF(-170 + 192 * t, 123), 84, t);
    // Oncoming traffic
    DrawCarTop(p, QPointF(560 - 156 * t, 70), 270, kCarLen, QColor(0x5A, 0xA0, 0x5A));
    Caption(p, "行驶中，后方有救护车鸣警报器、开启警灯驶来");
}

// a10: a roundabout; a car already in it passes our entry, we wait at the give-way line, then enter,
// go round anticlockwise and leave straight on.
void MovieRoundabout(QPainter& p, double t) {
    const QPointF c(240, 104);
    const double island = 40, ring = 90, arm = 48, mid = (island + ring) / 2;
    p.fillRect(QRectF(0, 0, W, H), kGrass);
    p.setPen(Qt::NoPen);
    p.setBrush(kKerb);
    p.drawRect(QRectF(c.x() - arm - 5, 0, 2 * arm + 10, H));
    p.drawRect(QRectF(0, c.y() - arm - 5, W, 2 * arm + 10));
    p.drawEllipse(c, ring + 5, ring + 5);
    p.setBrush(kRoad);
    p.drawRect(QRectF(c.x() - arm, 0, 2 * arm, H));
    p.drawRect(QRectF(0, c.y() - arm, W, 2 * arm));
    p.drawEllipse(c, ring, ring);
    // The central island, with a kerb and flowers
    p.setBrush(QColor(0xD8, 0xD4, 0xCC));
    p.drawEllipse(c, island, island);
    p.setBrush(QColor(0x5C, 0xA8, 0x50));
    p.drawEllipse(c, island - 4, island - 4);
    p.setBrush(QColor(0xE8, 0x60, 0x70));
    for (int i = 0; i < 8; ++i)
        p.drawEllipse(OnCircle(c, 22, i * 45 + 10), 4, 4);
    p.setBrush(QColor(0x7C, 0xC0, 0x68));
    p.drawEllipse(c, 12, 12);
    // Each arm, drawn once for the south one and turned: yellow centre line, give-way line (two
    // dashed lines) and the give-way triangle in the entry lane.
    for (int k = 0; k < 4; ++k) {
        p.save();
        p.translate(c);
        p.rotate(90 * k);
        p.setPen(Qt::NoPen);
        p.setBrush(kYellowLine);
        p.drawRect(QRectF(-2, ring + 6, 4, 400));
        p.setBrush(kLine);
        for (double x = 3; x + 7 <= arm; x += 11) {
            p.drawRect(QRectF(x, ring + 6, 7, 3));
            p.drawRect(QRectF(x, ring + 13, 7, 3));
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kLine, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPolygon(
            QPolygonF({{arm / 2 - 12, ring + 34}, {arm / 2 + 12, ring + 34}, {arm / 2, ring + 74}}));
        p.restore();
    }
    SignAt(p, "m07", QPointF(c.x() + arm + 22, c.y() + ring + 22), 34);

    // The blue car is already going round: from the west side past our entry, out to the east
    QPainterPath blue(OnCircle(c, mid, 200));
    blue.arcTo(QRectF(c.x() - mid, c.y() - mid, 2 * mid, 2 * mid), -200, 160);
    const QPointF eastLane(c.x() + ring + 24, c.y() + arm / 2);
    blue.cubicTo(blue.currentPosition() + 22 * Towards(40), eastLane - QPointF(22, 0), eastLane);
    blue.lineTo(eastLane + QPointF(300, 0));
    const Place b = Along(blue, 108 * t);
    DrawCarTop(p, b.pos, b.heading, kCarLen, QColor(0x2F, 0x78, 0xD8));

    // Our car: up to the give-way line, waits, enters to the right, goes round and leaves north
    const double laneX = c.x() + arm / 2, waitY = c.y() + ring + 6 + 4 + kCarLen / 2;
    QPainterPath ours(QPointF(laneX, 340));
    ours.lineTo(laneX, waitY);
    const double waitAt = ours.length();
    ours.lineTo(laneX, waitY - 26);
    const QPointF join = OnCircle(c, mid, 55);
    ours.cubicTo(QPointF(laneX, waitY - 40), join - 12 * Towards(55), join);
    ours.arcTo(QRectF(c.x() - mid, c.y() - mid, 2 * mid, 2 * mid), -55, 105);
    const double leaveAt = ours.length();
    const QPointF northLane(laneX, c.y() - ring - 10);
    ours.cubicTo(ours.currentPosition() + 16 * Towards(-50), northLane + QPointF(0, 16), northLane);
    ours.lineTo(laneX, -100);
    const double go = 1.9;
    double s;
    if (t < 1.3)
        s = Braking(t, 2 * waitAt / 1.3, 1.3);
    else if (t < go)
        s = waitAt;
    else
        s = waitAt + 50 * (t - go) + 30 * (t - go) * (t - go);
    const Place o = Along(ours, s);
    DrawCarTop(p, o.pos, o.heading, kCarLen, kRed, t > 0.3 && t < go);
    if (s > leaveAt - 70 && s < leaveAt + 30 && BlinkOn(t)) Indicator(p, o.pos, o.heading, true);
    Caption(p, "前方环形路口，环岛内有车辆正在行驶");
}

// a11: a narrow mountain road without a centre line; we drive on the side of the hill, the oncoming
// car on the side of the drop. We pull in and stop; the other car passes; we go on.
void MovieMountainRoad(QPainter& p, double t) {
    auto roadX = [](double y) { return 240 + 16 * std::sin((y + 40) / 80); };
    const double half = 40;
    // The drop on the left: a valley of treetops and a river far below
    p.fillRect(QRectF(0, 0, W, H), Vertical(0, H, QColor(0x4E, 0x7A, 0x48), QColor(0x3C, 0x68, 0x3E)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5E, 0x9C, 0xC8));
    p.drawRect(QRectF(18, 0, 26, H));
    p.setBrush(QColor(0x2E, 0x5E, 0x34));
    for (int i = 0; i < 14; ++i)
        p.drawEllipse(QPointF(70 + (i % 3) * 38 + (i * 13) % 17, 12 + i * 21), 14, 12);
    // The road and, on the right, the hill rising from it
    QPolygonF road, hill;
    for (double y = -10; y <= H + 10; y += 10) {
        road << QPointF(roadX(y) - half, y);
        hill << QPointF(roadX(y) + half, y);
    }
    for (double y = H + 10; y >= -10; y -= 10)
        road << QPointF(roadX(y) + half, y);
    hill << QPointF(W, H + 10) << QPointF(W, -10);
    p.setBrush(QColor(0x74, 0x6E, 0x62));
    p.drawPolygon(road.translated(-6, 0));
    p.setBrush(kRoad);
    p.drawPolygon(road);
    QLinearGradient rock(280, 0, 480, 0);
    rock.setColorAt(0, QColor(0x6A, 0x5C, 0x4A));
    rock.setColorAt(1, QColor(0x9A, 0x88, 0x6A));
    p.setBrush(rock);
    p.drawPolygon(hill);
    p.setPen(QPen(QColor(0x4A, 0x40, 0x32), 6));
    p.drawPolyline(QPolygonF(hill.mid(0, hill.size() - 2)).translated(3, 0));
    p.setPen(QPen(QColor(0x50, 0x44, 0x36), 2));
    for (int i = 0; i < 9; ++i) {
        const double y = 20 + i * 31, x = roadX(y) + half + 14 + (i * 23) % 50;
        p.drawLine(QPointF(x, y), QPointF(x + 18, y + 12));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4C, 0x8A, 0x3E));
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(420 + (i % 2) * 30, 30 + i * 50), 24, 16);
    // Guard posts along the edge of the drop
    for (double y = 6; y < H; y += 30) {
        const QPointF post(roadX(y) - half - 3, y);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(post.x() - 3, post.y() - 3, 6, 6));
        p.setBrush(QColor(0xD0, 0x20, 0x20));
        p.drawRect(QRectF(post.x() - 3, post.y() - 1, 6, 2));
    }
    Label(p, QPointF(420, 150), "山体");
    Label(p, QPointF(110, 150), "临崖");

    auto place = [&](double y, double side, double dir) {
        const double slope = (roadX(y + 1) - roadX(y - 1)) / 2;
        const double a = qRadiansToDegrees(std::atan(slope));
        const double heading = dir < 0 ? -a : 180 - a;
        return Place{QPointF(Px(roadX(y) + side), Px(y)), heading};
    };
    // The oncoming car on the side of the drop keeps going, slowly
    const Place on = place(-40 + 120 * t, -19, 1);
    DrawCarTop(p, on.pos, on.heading, kCarLen, QColor(0x2F, 0x78, 0xD8));
    // Our car on the side of the hill: slows down, stops close to the right, goes on when it has passed
    const double stopY = 186, go = 2.6;
    double y;
    if (t < 1.4)
        y = 340 - Braking(t, 2 * (340 - stopY) / 1.4, 1.4);
    else if (t < go)
        y = stopY;
    else
        y = stopY - 40 * (t - go) * (t - go) - 20 * (t - go);
    const Place me = place(y, 21, -1);
    DrawCarTop(p, me.pos, me.heading, kCarLen, kRed, t > 0.2 && t < go);
    Caption(p, "没有中心线的狭窄山路，前方有对向来车");
}

// The crossbuck of a level crossing without barriers: a white cross with a red border, beside its post.
void Crossbuck(QPainter& p, QPointF post, double size) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8A, 0x90, 0x98));
    p.drawEllipse(post, 3, 3);
    const QPointF c = post + QPointF(0, -size * 0.6);
    for (double a : {45.0, -45.0}) {
        p.save();
        p.translate(c);
        p.rotate(a);
        p.setPen(QPen(QColor(0xD0, 0x20, 0x20), 2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(-size / 2, -size * 0.09, size, size * 0.18));
        p.restore();
    }
}

// a12: a level crossing without signals or keepers: we slow down and stop at the stop line, look both
// ways, a train passes, we look again and cross.
void MovieLevelCrossing(QPainter& p, double t) {
    const double x0 = 192, x1 = 288, cx = 240;
    p.fillRect(QRectF(0, 0, W, H), kGrass);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9C, 0x94, 0x88)); // ballast
    p.drawRect(QRectF(0, 48, W, 88));
    p.setBrush(kRoad);
    p.drawRect(QRectF(x0, 0, x1 - x0, H));
    p.setBrush(QColor(0x8C, 0x8C, 0x88)); // the crossing deck
    p.drawRect(QRectF(x0, 52, x1 - x0, 80));
    const double tracks[] = {72, 112};
    for (double ty : tracks) {
        p.setBrush(QColor(0x84, 0x70, 0x5C));
        for (double x = 6; x < W; x += 22)
            if (x + 8 < x0 || x > x1) p.drawRect(QRectF(x, ty - 14, 8, 28));
        p.setBrush(QColor(0xB8, 0xBC, 0xC4));
        p.drawRect(QRectF(0, ty - 9, W, 3));
        p.drawRect(QRectF(0, ty + 6, W, 3));
    }
    // Centre line (no overtaking near the crossing) and the stop lines
    p.setBrush(kYellowLine);
    p.drawRect(QRectF(cx - 2, 0, 4, 42));
    p.drawRect(QRectF(cx - 2, 142, 4, H));
    p.setBrush(kLine);
    p.drawRect(QRectF(cx + 2, 176, x1 - cx - 4, 5));
    p.drawRect(QRectF(x0 + 2, 8, cx - x0 - 4, 5));
    Crossbuck(p, QPointF(x1 + 18, 186), 30);
    Crossbuck(p, QPointF(x0 - 18, 30), 30);

    // Our car comes up, stops at the stop line and waits for the train
    const double stopY = 176 + 6 + kCarLen / 2, go = 3.2;
    double y;
    if (t < 1.2)
        y = 330 - Braking(t, 2 * (330 - stopY) / 1.2, 1.2);
    else if (t < go)
        y = stopY;
    else
        y = stopY - 80 * (t - go) * (t - go) - 30 * (t - go);
    const QPointF me(264, Px(y));
    // Looking both ways along the line before crossing
    const bool looking = (t > 0.9 && t < 1.6) || (t > 2.7 && t < go);
    if (looking) {
        const QPointF eye = me + QPointF(0, -kCarLen / 2 + 8);
        p.setBrush(QColor(255, 240, 120, 70));
        p.drawPolygon(QPolygonF({eye, QPointF(0, 56), QPointF(0, 128)}));
        p.drawPolygon(QPolygonF({eye, QPointF(W, 56), QPointF(W, 128)}));
    }
    DrawCarTop(p, me, 0, kCarLen, kRed, t > 0.1 && t < go);
    // The train on the near track: a locomotive and two coaches
    const double front = -20 + 480 * (t - 0.9);
    if (t > 0.9) {
        const double lengths[] = {118, 104, 104};
        double x = front;
        for (int i = 0; i < 3; ++i) {
            const QRectF car(x - lengths[i], tracks[1] - 15, lengths[i], 30);
            if (car.right() > 0 && car.left() < W) {
                p.setPen(QPen(QColor(0x30, 0x40, 0x38), 1.5));
                p.setBrush(i == 0 ? QColor(0x2E, 0x7D, 0x5A) : QColor(0x3C, 0x6E, 0xB4));
                p.drawRoundedRect(car, i == 0 ? 10 : 4, i == 0 ? 10 : 4);
                p.setPen(Qt::NoPen);
                p.setBrush(i == 0 ? QColor(0xF2, 0xC0, 0x2A) : QColor(0xE8, 0xEC, 0xF0));
                p.drawRect(QRectF(car.left() + 8, car.center().y() - 3, car.width() - 16, 6));
            }
            x -= lengths[i] + 6;
        }
    }
    Caption(p, "前方铁路道口没有信号灯，也没有看守人员");
}

} // namespace media
