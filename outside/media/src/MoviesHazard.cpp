#include "MoviesHazard.h"

#include "Lights.h"
#include "MovieKit.h"
#include "Paint.h"
#include "Placards.h"
#include "Signs.h"
#include "Vehicles.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtMath>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace media {

namespace {

// This set's caption strip is a shade darker.
void DarkCaption(QPainter& p, const QString& text) {
    Caption(p, text, 150);
}

constexpr double W = 480, H = 300;
const QRectF kFrame(0, 0, W, H);
const QColor kPanel(0x16, 0x1A, 0x21);
const QColor kLampOff(0x40, 0x46, 0x50);

bool Flash(double t, double rate = 4) {
    return int(t * rate) % 2 == 0;
}

// The four corner lamps of a top-view car of the given length: the hazard lamps.
void HazardLamps(QPainter& p, QPointF pos, double heading, double length) {
    const double x = 0.24 * length, y = 0.48 * length;
    Blinkers(p, pos, heading, {QPointF(-x, -y), QPointF(x, -y), QPointF(-x, y), QPointF(x, y)});
}

// A strip of instrument lamps and a read-out (speed, gear) at the bottom of the picture.
struct Lamp {
    Light light;
    QColor colour; // the lit colour, or kLampOff
};
void InstrumentStrip(QPainter& p, double left, std::initializer_list<Lamp> lamps, const QString& readout,
                     double readoutWidth = 104) {
    const double width = 14 + 38 * double(lamps.size()) + readoutWidth;
    p.setPen(Qt::NoPen);
    p.setBrush(kPanel);
    p.drawRoundedRect(QRectF(left, 214, width, 44), 10, 10);
    double x = left + 12;
    for (const Lamp& l : lamps) {
        DrawLightSymbol(p, l.light, QRectF(x, 220, 32, 32), l.colour, kPanel);
        x += 38;
    }
    if (!readout.isEmpty()) TextIn(p, QRectF(x, 214, readoutWidth, 44), readout, Sans(19, true), Qt::white);
}

QString Kmh(double speed) {
    return QString::number(std::lround(speed)) + " km/h";
}

// ---- the driver's view: a straight road seen in perspective, distances in metres ----

struct Road {
    double horizon = 128, vanishX = 240;
    double nearZ = 5;     // distance shown at the bottom edge
    double nearPpm = 110; // pixels per metre across the road at the bottom edge
    double Ppm(double z) const { return nearPpm * nearZ / z; }
    double eye() const { return (H - horizon) / nearPpm; } // the eye's height above the road
    // A point lateral metres right of the eye, height metres above the road, z metres ahead.
    QPointF At(double lateral, double z, double height = 0) const {
        return {vanishX + lateral * Ppm(z), horizon + (eye() - height) * Ppm(z)};
    }
    QPolygonF Quad(double l0, double l1, double z0, double z1) const {
        return QPolygonF({At(l0, z0), At(l1, z0), At(l1, z1), At(l0, z1)});
    }
};

constexpr double kNear = 3.6, kFar = 4000; // what the road polygons span (beyond the bottom edge)

// A marking line at lateral centre: solid, or dashes of dash metres every period metres, moved
// back by travelled metres so that the road seems to pass under the car.
void RoadLine(QPainter& p, const Road& r, double lateral, const QColor& colour, double travelled = 0,
              double dash = 0, double period = 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const double w = 0.15;
    if (dash <= 0) {
        p.drawPolygon(r.Quad(lateral - w / 2, lateral + w / 2, kNear, kFar));
        return;
    }
    const double phase = std::fmod(travelled, period);
    for (double z0 = -phase; z0 < 600; z0 += period) {
        const double a = qMax(z0, kNear), b = z0 + dash;
        if (b <= a) continue;
        p.drawPolygon(r.Quad(lateral - w / 2, lateral + w / 2, a, b));
    }
}

// Ground, road surface, a yellow dashed centre line and white edge lines of a two-lane road with
// one lane each way (our lane from -1.75 to 1.75 m, the oncoming one to its left).
void TwoWayRoad(QPainter& p, const Road& r, const QColor& sky0, const QColor& sky1, const QColor& ground,
                const QColor& asphalt, const QColor& white, const QColor& yellow, double travelled) {
    p.fillRect(QRectF(0, 0, W, r.horizon + 1), Vertical(0, r.horizon, sky0, sky1));
    p.fillRect(QRectF(0, r.horizon, W, H - r.horizon), ground);
    p.setPen(Qt::NoPen);
    p.setBrush(asphalt);
    p.drawPolygon(r.Quad(-5.6, 2.1, kNear, kFar));
    RoadLine(p, r, -1.75, yellow, travelled, 4, 10);
    RoadLine(p, r, -5.25, white);
    RoadLine(p, r, 1.75, white);
}

// Posts with reflectors along both edges every 40 m; they glint where lit within litTo metres.
void EdgePosts(QPainter& p, const Road& r, double travelled, double litTo) {
    const double phase = std::fmod(travelled, 40);
    for (double z = 200 - phase; z > kNear + 1; z -= 40) {
        for (double lateral : {-6.4, 2.9}) {
            const double s = r.Ppm(z);
            const QPointF base = r.At(lateral, z);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x70, 0x74, 0x78));
            p.drawRect(QRectF(base.x() - 0.06 * s, base.y() - 1.1 * s, 0.12 * s, 1.1 * s));
            const bool lit = z < litTo && lateral > -6 ? true : z < litTo * 0.6;
            p.setBrush(lit ? QColor(0xFF, 0xC0, 0x30) : QColor(0x50, 0x44, 0x30));
            p.drawRect(QRectF(base.x() - 0.08 * s, base.y() - 1.0 * s, 0.16 * s, qMax(1.5, 0.18 * s)));
        }
    }
}

// Our headlights on the road: a cone of light to reach metres ahead, added to what is drawn.
void Beam(QPainter& p, const Road& r, double reach, double spreadLeft, double spreadRight, int strength) {
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.setPen(Qt::NoPen);
    const QPolygonF cone(
        {r.At(-1.2, kNear), r.At(1.4, kNear), r.At(spreadRight, reach), r.At(spreadLeft, reach)});
    p.setBrush(Vertical(r.At(0, reach).y(), H, QColor(90, 86, 60, 0), QColor(255, 246, 200, strength)));
    p.drawPolygon(cone);
    p.restore();
}

// ---- a13: night, an oncoming car on a road without street lights ----

void MovieNightMeeting(QPainter& p, double t) {
    const Road r;
    const double travelled = 16 * t;
    TwoWayRoad(p, r, QColor(0x04, 0x06, 0x12), QColor(0x12, 0x18, 0x2C), QColor(0x0C, 0x10, 0x0E),
               QColor(0x16, 0x18, 0x1C), QColor(0x40, 0x42, 0x44), QColor(0x48, 0x3C, 0x18), travelled);
    Stars(p, 13, 36, 100, QColor(255, 255, 230, 150));
    // Dark tree line on the horizon: no street lights anywhere
    p.setBrush(QColor(0x08, 0x0C, 0x0A));
    QPainterPath trees;
    trees.moveTo(0, r.horizon + 1);
    for (int i = 0; i <= 48; ++i)
        trees.lineTo(i * 10, r.horizon - 4 - 5 * std::abs(std::sin(i * 1.7)) - 3 * (i % 3));
    trees.lineTo(W, r.horizon + 1);
    p.drawPath(trees);

    // The distance to the oncoming car falls; both drivers dip their lights at about 160 m.
    const double d = 320 - 78 * t;
    const bool ourHigh = d > 162, theirHigh = d > 152;
    EdgePosts(p, r, travelled, ourHigh ? 150 : 16);
    // The reach is drawn longer for the high beam and short for the low beam, as the eye sees it
    if (ourHigh)
        Beam(p, r, 220, -7, 7, 160);
    else
        Beam(p, r, 15, -2.4, 3.6, 190);

    if (d > 6) {
        const double s = r.Ppm(d);
        const QPointF base = r.At(-3.5, d);
        // Its own low beam lights its lane towards us once it is near
        if (!theirHigh && d < 120) {
            p.save();
            p.setCompositionMode(QPainter::CompositionMode_Screen);
            p.setPen(Qt::NoPen);
            const double z1 = qMax(kNear, d - 35);
            p.setBrush(
                Vertical(r.At(0, d).y(), r.At(0, z1).y(), QColor(255, 246, 200, 90), QColor(80, 76, 50, 0)));
            p.drawPolygon(r.Quad(-5.0, -2.0, z1, d));
            p.restore();
        }
        DrawCarFront(p, base, 1.8 * s, QColor(0x30, 0x36, 0x44), true);
        // Glare of its lamps: wide while on high beam
        p.setPen(Qt::NoPen);
        for (double side : {-0.68, 0.68}) {
            const QPointF lamp(base.x() + side * s, base.y() - 0.55 * s);
            const double radius = theirHigh ? 10 + 2600 / d : 4 + 0.5 * s;
            p.setBrush(Glow(lamp, radius, QColor(255, 255, 235, theirHigh ? 235 : 200)));
            p.drawEllipse(lamp, radius, radius);
        }
    }
    // Distance read-out while the car is ahead
    if (d > 6)
        Badge(p, QRectF(10, 10, 170, 28), 6, QColor(0, 0, 0, 150),
              QString("对向来车 约%1米").arg(qMax(10, int(std::lround(d / 10) * 10))), Sans(15, true),
              Qt::white);
    InstrumentStrip(p, 130,
                    {{Light::HighBeam, ourHigh ? kLampBlue : kLampOff},
                     {Light::LowBeam, ourHigh ? kLampOff : kLampGreen}},
                    Kmh(60 - 15 * Ease((t - 2.2) / 1.2)));
    DarkCaption(p,
                t < 1.6 ? "夜间在没有路灯的道路上行驶" : (d > 40 ? "前方有对向来车驶近" : "与对向来车交会"));
}

// ---- a14: heavy rain on a wet road ----

void MovieHeavyRain(QPainter& p, double t) {
    const Road r;
    const double slow = Ease((t - 0.9) / 2.0);
    const double speed = 70 - 30 * slow;
    const double travelled = 12 * t - 4 * t * slow;
    TwoWayRoad(p, r, QColor(0x4E, 0x56, 0x60), QColor(0x8A, 0x92, 0x9C), QColor(0x4E, 0x6A, 0x4A),
               QColor(0x3C, 0x42, 0x4A), QColor(0xC8, 0xCC, 0xCC), QColor(0xC8, 0xA0, 0x30), travelled);
    // Water on the road: lighter sheen patches that pass under the car
    p.setPen(Qt::NoPen);
    const double phase = std::fmod(travelled, 18);
    for (double z = 120 - phase; z > kNear; z -= 18) {
        p.setBrush(QColor(0xA8, 0xB4, 0xC0, 70));
        const QPointF c = r.At(std::fmod(z * 0.37, 2.4) - 1.0, z);
        p.drawEllipse(c, 1.4 * r.Ppm(z), 0.25 * r.Ppm(z));
    }
    // The car ahead in our lane, its rear lamps on, throwing up spray; the gap grows as we slow.
    const double gap = 9 + 8 * slow;
    const double s = r.Ppm(gap);
    const QPointF base = r.At(0, gap);
    // Reflection of its lamps on the wet road
    for (double side : {-0.7, 0.7}) {
        p.setBrush(Vertical(base.y(), base.y() + 0.9 * s, QColor(255, 70, 60, 90), QColor(255, 70, 60, 0)));
        p.drawRect(QRectF(base.x() + side * s - 0.1 * s, base.y(), 0.2 * s, 0.9 * s));
    }
    DrawCarRear(p, base, 1.8 * s, QColor(0x2F, 0x78, 0xD8), true);
    for (double side : {-0.62, 0.62}) { // spray from the rear wheels
        const QPointF c(base.x() + side * s, base.y() - 0.12 * s);
        p.setBrush(Glow(c, 0.75 * s, QColor(235, 238, 242, 150)));
        p.drawEllipse(c, 0.75 * s, 0.75 * s);
    }
    // The rain: a grey veil and streaks falling steadily across the picture
    p.fillRect(kFrame, QColor(186, 194, 204, 90));
    // Whole-pixel steps from frame to frame keep the streaks cheap to encode.
    QRandomGenerator rain(1400);
    const int frame = int(std::lround(t * 12)) / 2 * 2;
    p.setPen(QPen(QColor(225, 232, 240, 120), 1.4));
    for (int i = 0; i < 32; ++i) {
        const int x0 = int(rain.bounded(int(W) + 120)), y0 = int(rain.bounded(int(H) + 40));
        const int fall = y0 + frame * 12, y = fall % (int(H) + 40) - 20;
        const int x = (x0 - frame * 3 + (fall / (int(H) + 40)) * 37) % (int(W) + 120) - 20;
        p.drawLine(QPointF(x, y), QPointF(x - 6.5, y + 26));
    }
    InstrumentStrip(p, 150, {{Light::LowBeam, kLampGreen}, {Light::Position, kLampGreen}}, Kmh(speed));
    DarkCaption(p, t < 1.4 ? "大雨天气，路面积水湿滑"
                           : (t < 2.8 ? "前车溅起水雾，视线受阻" : "雨势未减，路面湿滑"));
}

// ---- top views ----

// A person seen from above: shoulders and head.
void PersonTop(QPainter& p, QPointF c, const QColor& shirt) {
    p.setPen(Qt::NoPen);
    p.setBrush(shirt);
    p.drawEllipse(c, 11, 7);
    p.setBrush(QColor(0x3A, 0x2A, 0x20));
    p.drawEllipse(c, 5.5, 5.5);
}

// The red warning triangle standing on the road, seen as the driver behind would see it.
void WarningTriangle(QPainter& p, QPointF base, double side) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE8, 0x20, 0x1C));
    p.drawPath(RoundedTriangle(base - QPointF(0, side * 0.29), side, side * 0.06));
    p.setBrush(QColor(0xFF, 0xF0, 0xE0));
    p.drawPath(RoundedTriangle(base - QPointF(0, side * 0.29), side * 0.5, side * 0.03));
}

// ---- a15: a breakdown on the expressway ----

void MovieExpresswayBreakdown(QPainter& p, double t) {
    // Traffic drives to the right; the lanes lie from the central reserve at the top to the
    // emergency lane and the guardrail at the bottom.
    const QColor asphalt(0x5A, 0x60, 0x6A);
    p.fillRect(kFrame, QColor(0x7C, 0xB8, 0x62));
    p.setPen(Qt::NoPen);
    p.setBrush(asphalt);
    p.drawRect(QRectF(0, 0, W, 12));   // the other carriageway
    p.drawRect(QRectF(0, 38, W, 186)); // three lanes and the emergency lane
    p.setBrush(QColor(0x6E, 0x9E, 0x5A));
    p.drawRect(QRectF(0, 12, W, 26)); // central reserve
    p.setBrush(QColor(0xB8, 0xBC, 0xC2));
    p.drawRect(QRectF(0, 16, W, 3));
    p.drawRect(QRectF(0, 31, W, 3));
    p.setBrush(kYellowLine);
    p.drawRect(QRectF(0, 41, W, 3)); // left edge line
    p.setBrush(kLine);
    for (double y : {89.0, 137.0})
        for (double x = 0; x < W; x += 110)
            p.drawRect(QRectF(x, y, 48, 3)); // lane lines
    p.drawRect(QRectF(0, 183, W, 4));        // right edge line: beyond it the emergency lane
    if (t < 2.8)
        TextIn(p, QRectF(12, 190, 120, 26), "应急车道", Sans(14, true), Qt::white,
               Qt::AlignLeft | Qt::AlignVCenter);
    // The guardrail along the outer edge
    p.setBrush(QColor(0x9A, 0xA0, 0xA8));
    p.drawRect(QRectF(0, 226, W, 6));
    p.setBrush(QColor(0x6A, 0x70, 0x78));
    for (double x = 8; x < W; x += 80)
        p.drawRect(QRectF(x, 224, 4, 10));
    // Traffic keeps passing in the three lanes
    p.setPen(Qt::NoPen);
    // (whole pixels a frame, which the encoder follows cheaply)
    const int frame = int(std::lround(t * 12));

    DrawTruckTop(p, QPointF(250 + 12 * frame, 113), 90, 100, QColor(0x2F, 0x6E, 0xD0),
                 QColor(0xE8, 0xA0, 0x30));
    if (frame > 21) DrawCarTop(p, QPointF(-60 + 20 * (frame - 22), 161), 90, 56, QColor(0xE8, 0xE8, 0xE8));
    // Our car: hazard lamps on, slows down and moves over into the emergency lane
    const double u = Clamp01(t / 1.7);
    const double x = 60 + 330 * (1 - (1 - u) * (1 - u));
    const double over = Ease((t - 0.4) / 0.9);
    const QPointF pos(x, 161 + 44 * over);
    const double heading = 90 + 14 * std::sin(M_PI * Clamp01((t - 0.4) / 0.9));
    DrawCarTop(p, pos, heading, 58, QColor(0xE0, 0x3A, 0x3A), t < 1.7);
    if (t > 0.2 && Flash(t)) HazardLamps(p, pos, heading, 58);
    // The people leave the car on its right side and climb over the guardrail; the driver
    // carries the warning triangle back against the traffic.
    if (t > 1.8) {
        const double a = Ease((t - 1.8) / 0.6);
        PersonTop(p, QPointF(392, 222 + 26 * a), QColor(0x3A, 0x8A, 0xD8));
        PersonTop(p, QPointF(372, 222 + 28 * a), QColor(0x40, 0xA0, 0x60));
    }
    const double tri = 52;
    if (t > 1.8) {
        const double walk = Ease((t - 1.8) / 1.0), down = Ease((t - 3.0) / 0.5);
        const QPointF driver(352 - (352 - tri - 10) * walk + 22 * down, 214 + 34 * down);
        PersonTop(p, driver, QColor(0xE8, 0x8A, 0x20));
        if (t < 2.8) WarningTriangle(p, driver + QPointF(-10, 2), 12);
    }
    if (t >= 2.8) {
        WarningTriangle(p, QPointF(tri, 218), 20);
        p.setPen(QPen(Qt::white, 1.5));
        p.drawLine(QPointF(tri + 14, 197), QPointF(334, 197));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{tri + 12, 197}, {tri + 20, 193}, {tri + 20, 201}}));
        p.drawPolygon(QPolygonF({{336, 197}, {328, 193}, {328, 201}}));
        Badge(p, QRectF(150, 188, 112, 18), 4, QColor(0x2A, 0x30, 0x38), "150米以外", Sans(12, true),
              Qt::white);
    }
    if (t > 3.1)
        Badge(p, QRectF(300, 238, 130, 22), 6, QColor(0xE0, 0x20, 0x20), "拨打122报警", Sans(13, true),
              Qt::white);
    DarkCaption(p,
                t < 1.7 ? "高速公路上行驶的车辆发生故障" : (t < 3.1 ? "故障车停在应急车道内" : "等待救援"));
}

// ---- a16: entering a tunnel ----

// The opening of the portal (an arch over both lanes) on the plane z metres ahead.
QPainterPath TunnelArch(const Road& r, double z) {
    QPainterPath arch;
    arch.moveTo(r.At(-6.2, z, 0));
    arch.lineTo(r.At(-6.2, z, 4.6));
    arch.cubicTo(r.At(-6.2, z, 6.6), r.At(2.7, z, 6.6), r.At(2.7, z, 4.6));
    arch.lineTo(r.At(2.7, z, 0));
    arch.closeSubpath();
    return arch;
}

// Inside the tunnel from z0 metres on: lit walls, the ceiling with two rows of lamps, the road
// with a solid lane line (no lane changes inside).
void TunnelInside(QPainter& p, const Road& r, double z0, double travelled) {
    const double far = 900;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2A, 0x2C, 0x30));
    p.drawPolygon(
        QPolygonF({r.At(-6.2, z0, 6.4), r.At(2.7, z0, 6.4), r.At(2.7, far, 6.4), r.At(-6.2, far, 6.4)}));
    p.setBrush(QColor(0x9C, 0x9A, 0x90));
    for (double side : {-6.2, 2.7})
        p.drawPolygon(
            QPolygonF({r.At(side, z0, 0), r.At(side, z0, 6.4), r.At(side, far, 6.4), r.At(side, far, 0)}));
    p.setBrush(QColor(0x3E, 0x42, 0x48));
    p.drawPolygon(r.Quad(-6.2, 2.7, z0, far));
    p.setBrush(QColor(0xC8, 0xC8, 0xC4));
    for (double lateral : {-5.25, -1.75, 1.75})
        p.drawPolygon(r.Quad(lateral - 0.075, lateral + 0.075, z0, far));
    // The distance fades into the dark
    p.setBrush(QColor(0x1A, 0x1C, 0x20, 150));
    p.drawPolygon(
        QPolygonF({r.At(-6.2, 260, 6.4), r.At(2.7, 260, 6.4), r.At(2.7, 260, 0), r.At(-6.2, 260, 0)}));
    const double phase = std::fmod(travelled, 12);
    for (double z = z0 + 12 - std::fmod(z0 + phase, 12); z < 130; z += 12) {
        for (double lateral : {-5.4, 1.9}) {
            const QPointF c = r.At(lateral, z, 6.1);
            const double s = r.Ppm(z);
            p.setBrush(QColor(0xFF, 0xF4, 0xC8));
            p.drawRect(QRectF(c.x() - 0.5 * s, c.y() - 0.08 * s, 1.0 * s, qMax(1.0, 0.16 * s)));
        }
    }
}

void MovieTunnel(QPainter& p, double t) {
    Road r;
    r.horizon = 118;
    const double slow = Ease((t - 0.6) / 1.6);
    const double speed = 80 - 20 * slow;
    const double travelled = 20 * t - 5 * t * slow;
    const double portal = 112 - 36 * t; // metres to the portal
    const double gap = 26;              // the car ahead, in our lane
    const bool lights = t > 1.0;
    const bool inside = portal < kNear + 0.4;
    auto carAhead = [&] {
        const QPointF base = r.At(0, gap);
        DrawCarRear(p, base, 1.8 * r.Ppm(gap), QColor(0xE8, 0xE8, 0xE8), slow > 0.05 && slow < 0.95);
        if (portal < gap) // its rear lamps, lit inside
            for (double side : {-0.68, 0.68}) {
                const QPointF lamp(base.x() + side * r.Ppm(gap), base.y() - 0.47 * r.Ppm(gap));
                p.setBrush(Glow(lamp, 0.5 * r.Ppm(gap), QColor(255, 50, 40, 170)));
                p.drawEllipse(lamp, 0.5 * r.Ppm(gap), 0.5 * r.Ppm(gap));
            }
    };
    if (!inside) {
        p.fillRect(QRectF(0, 0, W, r.horizon + 1),
                   Vertical(0, r.horizon, QColor(0x6C, 0xA8, 0xE8), QColor(0xD0, 0xE6, 0xFA)));
        p.fillRect(QRectF(0, r.horizon, W, H - r.horizon), QColor(0x78, 0xA8, 0x5C));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x5A, 0x60, 0x6A));
        p.drawPolygon(r.Quad(-6.0, 2.5, kNear, portal));
        p.setBrush(kYellowLine);
        p.drawPolygon(r.Quad(-5.25 - 0.075, -5.25 + 0.075, kNear, portal));
        p.setBrush(kLine);
        p.drawPolygon(r.Quad(1.75 - 0.075, 1.75 + 0.075, kNear, portal));
        // The lane line turns solid some way before the portal
        const double solidFrom = qMax(kNear, portal - 60);
        p.drawPolygon(r.Quad(-1.75 - 0.075, -1.75 + 0.075, solidFrom, portal));
        const double phase = std::fmod(travelled, 15);
        for (double z0 = -phase; z0 < solidFrom; z0 += 15) {
            const double a = qMax(z0, kNear), b = qMin(z0 + 6, solidFrom);
            if (b > a) p.drawPolygon(r.Quad(-1.75 - 0.075, -1.75 + 0.075, a, b));
        }
        // Through the opening: the inside of the tunnel
        const QPainterPath arch = TunnelArch(r, portal);
        p.save();
        p.setClipPath(arch);
        TunnelInside(p, r, portal, travelled);
        if (gap > portal) carAhead();
        p.restore();
        // The hill and the portal's face around the opening
        QPainterPath hill;
        hill.moveTo(r.At(-80, portal, 0));
        hill.cubicTo(r.At(-50, portal, 34), r.At(-10, portal, 30), r.At(10, portal, 26));
        hill.cubicTo(r.At(40, portal, 22), r.At(60, portal, 14), r.At(90, portal, 0));
        hill.closeSubpath();
        p.setBrush(QColor(0x4E, 0x86, 0x46));
        p.drawPath(hill.subtracted(arch));
        QPainterPath face;
        face.addPolygon(QPolygonF(
            {r.At(-8.2, portal, 0), r.At(-8.2, portal, 8.6), r.At(4.7, portal, 8.6), r.At(4.7, portal, 0)}));
        face.closeSubpath();
        p.setBrush(QColor(0xC4, 0xC0, 0xB6));
        p.drawPath(face.subtracted(arch));
        const QPointF plate = r.At(-1.75, portal, 7.6);
        const double s = r.Ppm(portal);
        Badge(p, QRectF(plate.x() - 2.6 * s, plate.y() - 0.55 * s, 5.2 * s, 1.1 * s), 0.1 * s,
              QColor(0x2A, 0x4E, 0x8A), "青山隧道", Sans(qMax(4.0, 0.8 * s), true), Qt::white);
        // The tunnel warning sign and the no-overtaking sign on the right, before the portal
        for (const auto& [name, before] : {std::pair<const char*, double>{"w27", 62}, {"p10", 28}}) {
            const double z = portal - before;
            if (z < kNear + 2) continue;
            const double ss = r.Ppm(z);
            const QPointF foot = r.At(3.6, z);
            p.setBrush(QColor(0x8A, 0x90, 0x98));
            p.drawRect(QRectF(foot.x() - 0.06 * ss, foot.y() - 2.6 * ss, 0.12 * ss, 2.6 * ss));
            p.drawImage(QRectF(foot.x() - 0.9 * ss, foot.y() - 4.2 * ss, 1.8 * ss, 1.8 * ss),
                        DrawSign(name, true));
        }
        if (gap <= portal) carAhead();
    } else {
        p.fillRect(kFrame, QColor(0x1A, 0x1C, 0x20));
        TunnelInside(p, r, kNear, travelled);
        carAhead();
    }
    if (lights) Beam(p, r, 24, -2.6, 3.4, inside ? 120 : 60);
    InstrumentStrip(
        p, 130,
        {{Light::LowBeam, lights ? kLampGreen : kLampOff}, {Light::Position, lights ? kLampGreen : kLampOff}},
        Kmh(speed));
    DarkCaption(p, t < 1.2 ? "前方道路进入隧道" : (inside ? "在隧道内跟车行驶" : "驶近隧道入口，前方有车"));
}

// ---- a17: hard braking on an icy road ----

void MovieIcyRoad(QPainter& p, double t) {
    // Top view, our car drives up the picture and the view follows it. Distances in pixels.
    const double v0 = 160;
    auto travelled = [&](double brakeAt, double decel, double tt) {
        if (tt < brakeAt) return v0 * tt;
        const double u = qMin(tt - brakeAt, v0 / decel);
        return v0 * brakeAt + v0 * u - decel * u * u / 2;
    };
    const double ours = travelled(1.4, 58, t), ahead = 100 + travelled(1.0, 50, t);
    const double ourSpeed = t < 1.4 ? v0 : qMax(0.0, v0 - 58 * (t - 1.4));
    // The road: snow on both sides, packed snow and ice on the road, darker wheel tracks
    p.fillRect(kFrame, QColor(0xEE, 0xF2, 0xF8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC6, 0xCE, 0xD8));
    p.drawRect(QRectF(150, 0, 180, H));
    p.setBrush(QColor(0x9A, 0xA4, 0xB0));
    for (double x : {185.0, 205.0, 275.0, 295.0})
        p.drawRect(QRectF(x - 4, 0, 8, H));
    p.setBrush(QColor(0xDA, 0xE6, 0xF2)); // glazed ice patches passing by
    const double shift = std::fmod(std::round(ours), 90);
    for (double y = -90 + shift; y < H; y += 90) {
        p.drawEllipse(QPointF(262, y + 20), 24, 9);
        p.drawEllipse(QPointF(204, y + 62), 20, 7);
    }
    p.setBrush(kYellowLine);
    const double dashShift = std::fmod(std::round(ours), 60);
    for (double y = -60 + dashShift; y < H; y += 60)
        p.drawRect(QRectF(238, y, 4, 24)); // centre line
    p.setBrush(kLine);
    p.drawRect(QRectF(152, 0, 3, H));
    p.drawRect(QRectF(325, 0, 3, H));
    // Snow banks and trees along the verges
    const double treeShift = std::fmod(std::round(ours), 220);
    for (double y = -220 + treeShift; y < H + 40; y += 220) {
        for (double x : {60.0, 410.0}) {
            p.setBrush(QColor(0x3C, 0x6E, 0x4A));
            p.drawEllipse(QPointF(x, y), 22, 22);
            p.setBrush(QColor(0xF8, 0xFA, 0xFF));
            p.drawEllipse(QPointF(x - 5, y - 5), 13, 11);
        }
    }
    // The car ahead slows down (brake lights), ours brakes hard later and slides
    const double ourY = 196;
    const double gapY = ahead - ours;
    DrawCarTop(p, QPointF(285, std::round(ourY - gapY)), 0, 56, QColor(0x2F, 0x78, 0xD8), t > 1.0);
    const double slide = Ease((t - 1.6) / 2.0);
    const double heading = 32 * slide + (t > 1.6 ? 3 * std::sin((t - 1.6) * 7) * (1 - slide) : 0);
    const QPointF pos(285 - 22 * slide, ourY);
    DrawCarTop(p, pos, heading, 56, QColor(0xE0, 0x3A, 0x3A), t > 1.4);
    if (t > 1.6) { // marks of the sliding tyres
        p.setPen(QPen(QColor(0x70, 0x78, 0x84, 140), 3));
        p.drawLine(QPointF(279, ourY + 80), pos + QPointF(-6, 24));
        p.drawLine(QPointF(291, ourY + 80), pos + QPointF(6, 24));
        p.setPen(Qt::NoPen);
    }
    Badge(p, QRectF(10, 10, 120, 30), 6, kPanel, Kmh(ourSpeed * 50 / v0), Sans(18, true), Qt::white);
    DarkCaption(p, t < 1.0 ? "冰雪路面上跟车行驶" : (t < 1.4 ? "前车减速" : "驾驶人用力踩下制动踏板"));
}

// ---- a18: brakes failing on a long downhill ----

void MovieBrakeFailure(QPainter& p, double t) {
    // Top view: downhill is up the picture; the escape ramp leaves on the right. The view follows
    // the car until the ramp is in sight (whole pixels a frame), then holds while the car turns in.
    const int frame = int(std::lround(t * 12));
    const double follow = 1.8;
    const double scroll = -12.0 * qMax(0, int(follow * 12) - frame);
    p.fillRect(kFrame, QColor(0x7C, 0xB0, 0x5E));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5A, 0x60, 0x6A));
    p.drawRect(QRectF(170, 0, 160, H));
    p.setBrush(kYellowLine);
    for (double y = std::fmod(-scroll, 50) - 50; y < H; y += 50)
        p.drawRect(QRectF(248, y, 4, 24)); // centre line
    p.setBrush(kLine);
    p.drawRect(QRectF(172, 0, 3, H));
    p.save();
    p.translate(0, scroll);
    const QPointF rampStart(300, 215), dir(0.484, -0.875), across(0.875, 0.484);
    // The ramp: asphalt at its mouth, then a long bed of loose gravel
    auto strip = [&](double from, double to, double half) {
        return QPolygonF({rampStart + dir * from - across * half, rampStart + dir * from + across * half,
                          rampStart + dir * to + across * half, rampStart + dir * to - across * half});
    };
    p.setBrush(QColor(0x5A, 0x60, 0x6A));
    p.drawPolygon(strip(-30, 80, 30));
    p.drawPolygon(QPolygonF({{330, 250}, {330, 150}, {rampStart + dir * 40 + across * 30}}));
    p.setBrush(QColor(0xB0, 0x8E, 0x62));
    p.drawPolygon(strip(80, 360, 30));
    QRandomGenerator gravel(18);
    p.setBrush(QColor(0x8A, 0x6C, 0x48));
    for (int i = 0; i < 80; ++i) {
        const QPointF c = rampStart + dir * (82 + gravel.generateDouble() * 270) +
                          across * ((gravel.generateDouble() - 0.5) * 54);
        p.drawEllipse(c, 2, 2);
    }
    // The right edge line opens to the ramp
    p.setBrush(kLine);
    p.drawRect(QRectF(326, -400, 3, 510));
    p.drawRect(QRectF(326, 252, 3, 400));
    p.setPen(QPen(kLine, 3));
    p.drawLine(rampStart - dir * 30 - across * 30, rampStart + dir * 360 - across * 30);
    p.drawLine(QPointF(327, 252), rampStart + dir * 360 + across * 30);
    p.setPen(Qt::NoPen);
    // Signs on the right verge: the downhill warning and the board pointing to the ramp
    p.drawImage(QRectF(404, 222, 40, 40), DrawSign("w12", true));
    p.drawImage(QRectF(404, 452, 40, 40), DrawSign("w12", true));
    p.setBrush(QColor(0x1E, 0x4E, 0xA8));
    p.drawRoundedRect(QRectF(352, 150, 116, 40), 4, 4);
    TextIn(p, QRectF(356, 150, 80, 40), "避险车道", Sans(15, true), Qt::white);
    p.setPen(RoundPen(Qt::white, 3));
    p.drawLine(QPointF(442, 182), QPointF(458, 160));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{462, 154}, {462, 166}, {452, 160}}));
    p.restore();
    // Our car: in the lane while the view follows, then into the ramp and to a stop in the gravel
    const QPointF p0(290, 240), p1(290, 204), p2 = rampStart + dir * 40;
    const double bend = 72, gravelAt = bend + 40, stopAt = 210, v = 144;
    double s = 0;
    if (t > follow) {
        const double tt = t - follow, tGravel = gravelAt / v;
        if (tt < tGravel) {
            s = v * tt;
        } else {
            const double decel = v * v / (2 * (stopAt - gravelAt));
            const double u = qMin(tt - tGravel, v / decel);
            s = gravelAt + v * u - decel * u * u / 2;
        }
    }
    QPointF pos;
    double heading = 0;
    if (s < bend) {
        const double b = s / bend;
        pos = (1 - b) * (1 - b) * p0 + 2 * (1 - b) * b * p1 + b * b * p2;
        const QPointF d = 2 * (1 - b) * (p1 - p0) + 2 * b * (p2 - p1);
        heading = qRadiansToDegrees(std::atan2(d.x(), -d.y()));
    } else {
        pos = p2 + dir * (s - bend);
        heading = qRadiansToDegrees(std::atan2(dir.x(), -dir.y()));
    }
    DrawCarTop(p, pos, heading, 56, QColor(0xE0, 0x3A, 0x3A));
    if (t > follow && Flash(t)) HazardLamps(p, pos, heading, 56);
    // The driver's panel: brake warning, the gear as the driver shifts down, the parking brake
    const int gear = t < 0.5 ? 5 : (t < 1.0 ? 4 : (t < 1.5 ? 3 : 2));
    const double pulled = Ease((t - 1.2) / 1.8);
    const double speed =
        s < gravelAt ? 70 - 18 * Ease(t / 2.4) : 52 * (1 - (s - gravelAt) / (stopAt - gravelAt));
    p.setBrush(kPanel);
    p.drawRoundedRect(QRectF(8, 8, 150, 150), 10, 10);
    DrawLightSymbol(p, Light::BrakeFault, QRectF(18, 16, 36, 36), t > 0.3 ? kLampRed : kLampOff, kPanel);
    DrawLightSymbol(p, Light::ParkingBrake, QRectF(62, 16, 36, 36), pulled > 0 ? kLampRed : kLampOff, kPanel);
    TextIn(p, QRectF(14, 54, 140, 28), QString("挡位 %1").arg(gear), Sans(20, true), Qt::white);
    TextIn(p, QRectF(14, 82, 140, 28), Kmh(qMax(0.0, speed)), Sans(20, true), Qt::white);
    TextIn(p, QRectF(14, 112, 140, 14), "驻车制动", Sans(11, true), QColor(0xC0, 0xC6, 0xD0));
    p.setBrush(kLampOff);
    p.drawRoundedRect(QRectF(20, 132, 126, 12), 4, 4);
    p.setBrush(kLampAmber);
    if (pulled > 0) p.drawRoundedRect(QRectF(20, 132, 126 * pulled, 12), 4, 4);
    DarkCaption(p, t < 1.0 ? "长下坡路段，制动踏板突然失效"
                           : (t < 2.2 ? "车速难以控制，前方右侧设有避险车道" : "车辆驶入避险车道"));
}

} // namespace

// ---- a19: a leaking dangerous-goods tanker ----

// A tanker lorry in side view facing right, its wheels standing on y = base; the label of its load
// on the rear of the tank.
void TankerSide(QPainter& p, double left, double base, const QString& label) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3A, 0x3E, 0x46));
    p.drawRect(QRectF(left + 6, base - 24, 196, 8)); // chassis
    QLinearGradient tank(0, base - 92, 0, base - 26);
    tank.setColorAt(0, QColor(0xF4, 0xF6, 0xF8));
    tank.setColorAt(0.45, QColor(0xC8, 0xCE, 0xD6));
    tank.setColorAt(1, QColor(0x8A, 0x92, 0x9C));
    p.setBrush(tank);
    p.drawRoundedRect(QRectF(left, base - 92, 150, 68), 30, 30);
    p.setBrush(QColor(0xF0, 0x7A, 0x1E)); // the orange band of a dangerous-goods tank
    p.drawRect(QRectF(left + 18, base - 62, 114, 8));
    QPainterPath cab({left + 156, base - 18});
    cab.lineTo(left + 156, base - 86);
    cab.lineTo(left + 186, base - 86);
    cab.lineTo(left + 204, base - 54);
    cab.lineTo(left + 206, base - 18);
    cab.closeSubpath();
    p.setBrush(QColor(0x2F, 0x6E, 0xD0));
    p.drawPath(cab);
    p.setBrush(QColor(0x9C, 0xC4, 0xE0));
    p.drawPolygon(QPolygonF({{left + 164, base - 80},
                             {left + 184, base - 80},
                             {left + 196, base - 58},
                             {left + 164, base - 58}}));
    // The roof lamp of a dangerous-goods vehicle: a yellow triangle over the cab
    p.setBrush(QColor(0xF8, 0xC8, 0x20));
    p.drawPolygon(QPolygonF({{left + 162, base - 88}, {left + 180, base - 88}, {left + 171, base - 100}}));
    for (double x : {left + 26, left + 56, left + 176}) {
        p.setBrush(QColor(0x1C, 0x1C, 0x20));
        p.drawEllipse(QPointF(x, base - 12), 12, 12);
        p.setBrush(QColor(0x9A, 0x9E, 0xA4));
        p.drawEllipse(QPointF(x, base - 12), 5, 5);
    }
    p.drawImage(QRectF(left + 6, base - 82, 36, 36), DrawPlacard(label));
}

void MovieTankerLeak(QPainter& p, double t) {
    // Seen from the roadside: a tanker stands on the road with liquid running from under its tank;
    // the vapour drifts off with the wind (the flag shows it blowing from left to right). Our car
    // comes up from the left and stops well short of it.
    p.fillRect(QRectF(0, 0, W, 150), Vertical(0, 150, QColor(0x9C, 0xC8, 0xF0), QColor(0xE4, 0xF0, 0xFA)));
    p.fillRect(QRectF(0, 150, W, H - 150), QColor(0x7C, 0xB8, 0x62));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5A, 0x60, 0x6A));
    p.drawRect(QRectF(0, 196, W, 60));
    p.setBrush(kLine);
    for (double x = 0; x < W; x += 60)
        p.drawRect(QRectF(x, 224, 30, 3));
    // The flag on its pole, streaming to the right
    p.setBrush(QColor(0x8A, 0x90, 0x98));
    p.drawRect(QRectF(150, 96, 4, 100));
    const double wave = 4 * std::sin(t * 9);
    QPainterPath flag({154, 98});
    flag.cubicTo(166, 94 + wave, 178, 104 - wave, 196, 98 + wave);
    flag.lineTo(196, 122 + wave);
    flag.cubicTo(178, 128 - wave, 166, 118 + wave, 154, 122);
    flag.closeSubpath();
    p.setBrush(QColor(0xE0, 0x30, 0x30));
    p.drawPath(flag);
    // The pool spreading under the tank
    const double pool = 30 + 50 * Clamp01(t / 4.0);
    p.setBrush(QColor(0x4A, 0x4A, 0x3A, 170));
    p.drawEllipse(QPointF(316, 236), pool + 20, 8 + pool * 0.12);
    TankerSide(p, 246, 230, "x03");
    // Liquid running from a valve under the tank
    p.setBrush(QColor(0x5A, 0x5A, 0x46, 220));
    p.drawRect(QRectF(312, 206, 4, 26));
    // Vapour: puffs rise from the pool and drift to the right with the wind
    for (int i = 0; i < 9; ++i) {
        const double age = std::fmod(t + i * 0.45, 4.0);
        const QPointF c(320 + age * 34, 228 - age * 26);
        const double r = 10 + age * 9;
        p.setBrush(QColor(0xC8, 0xD4, 0xB0, int(120 * (1 - age / 4.0))));
        p.drawEllipse(c, r, r * 0.7);
    }
    // Our car drives in from the left and stops far from the tanker, hazard lamps flashing
    const double stop = 2.2;
    const double u = Clamp01(t / stop);
    const double x = -120 + 160 * (1 - (1 - u) * (1 - u));
    DrawCarSide(p, QRectF(x, 190, 90, 45), QColor(0xE0, 0x3A, 0x3A));
    if (t > stop && Flash(t)) {
        p.setBrush(Glow(QPointF(x + 86, 214), 10, QColor(255, 176, 16, 230)));
        p.drawEllipse(QPointF(x + 86, 214), 10, 10);
        p.setBrush(Glow(QPointF(x + 4, 212), 10, QColor(255, 176, 16, 230)));
        p.drawEllipse(QPointF(x + 4, 212), 10, 10);
    }
    DarkCaption(p, t < stop ? "前方危险货物运输车辆发生泄漏" : "泄漏的气体随风飘散，本车已停车");
}

MovieDraw HazardMovie(int number) {
    switch (number) {
    case 13:
        return MovieNightMeeting;
    case 14:
        return MovieHeavyRain;
    case 15:
        return MovieExpresswayBreakdown;
    case 16:
        return MovieTunnel;
    case 17:
        return MovieIcyRoad;
    case 18:
        return MovieBrakeFailure;
    case 19:
        return MovieTankerLeak;
    default:
        return nullptr;
    }
}

} // namespace media
