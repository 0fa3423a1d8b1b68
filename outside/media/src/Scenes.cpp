#include "Scenes.h"

#include "Lights.h"
#include "MovieKit.h"
#include "MoviesHazard.h"
#include "MoviesTraffic.h"
#include "Paint.h"
#include "Pictograms.h"
#include "Signs.h"
#include "Vehicles.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace media {

namespace {

constexpr int W = 480, H = 300;
const QRect kFrame(0, 0, W, H);

struct View {
    double horizon = 120; // y of the horizon
    double vanishX = 240;
    double roadX = 240; // middle of the road at the bottom edge: off 240 when we drive in one lane
};

// Driver's view: sky, fields and a straight road of the given width at the bottom edge. A two-way
// road gets a yellow centre line; lanes of one direction are parted by white dashes.
void DriverView(QPainter& p, const View& v, const QColor& skyTop, const QColor& skyBottom,
                const QColor& ground, double roadBottomWidth, int lanes, bool twoWay = false) {
    p.fillRect(QRectF(0, 0, W, v.horizon + 1), Vertical(0, v.horizon, skyTop, skyBottom));
    p.fillRect(QRectF(0, v.horizon, W, H - v.horizon), ground);
    const double half = roadBottomWidth / 2;
    QPolygonF road({{v.vanishX - 3, v.horizon},
                    {v.vanishX + 3, v.horizon},
                    {v.roadX + half, double(H)},
                    {v.roadX - half, double(H)}});
    p.setPen(Qt::NoPen);
    p.setBrush(kRoad);
    p.drawPolygon(road);
    // Edge lines and dashed lane lines, foreshortened towards the horizon.
    auto xAt = [&](double frac, double y) {
        const double f = (y - v.horizon) / (H - v.horizon);
        return v.vanishX + ((v.roadX - half + roadBottomWidth * frac) - v.vanishX) * f;
    };
    p.setBrush(kLine);
    for (double frac : {0.02, 0.98}) {
        p.drawPolygon(QPolygonF({{xAt(frac, v.horizon) - 0.3, v.horizon},
                                 {xAt(frac, v.horizon) + 0.3, v.horizon},
                                 {xAt(frac, H) + 4, double(H)},
                                 {xAt(frac, H) - 4, double(H)}}));
    }
    for (int l = 1; l < lanes; ++l) {
        const double frac = double(l) / lanes;
        p.setBrush(twoWay && 2 * l == lanes ? kYellowLine : kLine);
        for (double t = 0.0; t < 1.0; t += 0.14) {
            const double y0 = v.horizon + (H - v.horizon) * t * t,
                         y1 = v.horizon + (H - v.horizon) * (t + 0.07) * (t + 0.07);
            const double w0 = 4 * (y0 - v.horizon) / (H - v.horizon),
                         w1 = 4 * (y1 - v.horizon) / (H - v.horizon);
            p.drawPolygon(QPolygonF({{xAt(frac, y0) - w0, y0},
                                     {xAt(frac, y0) + w0, y0},
                                     {xAt(frac, y1) + w1, y1},
                                     {xAt(frac, y1) - w1, y1}}));
        }
    }
}

// Where a point on the road at lane position frac (0 left edge .. 1 right edge) and depth y lies.
QPointF RoadPoint(const View& v, double roadBottomWidth, double frac, double y) {
    const double f = (y - v.horizon) / (H - v.horizon);
    const double left = v.roadX - roadBottomWidth / 2;
    return {v.vanishX + ((left + roadBottomWidth * frac) - v.vanishX) * f, y};
}

// Top view of a crossroads: two roads of width roadW crossing at centre, two lanes each.
void TopCrossroads(QPainter& p, double roadW, QPointF centre = QPointF(W / 2.0, H / 2.0)) {
    p.fillRect(QRectF(0, 0, W, H), kGrass);
    const double cx = centre.x(), cy = centre.y(), h = roadW / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0xC4, 0xBC));
    p.drawRect(QRectF(cx - h - 8, 0, roadW + 16, H));
    p.drawRect(QRectF(0, cy - h - 8, W, roadW + 16));
    p.setBrush(kRoad);
    p.drawRect(QRectF(cx - h, 0, roadW, H));
    p.drawRect(QRectF(0, cy - h, W, roadW));
    // Centre lines up to the junction, stop lines and zebra crossings
    p.setBrush(kYellowLine);
    p.drawRect(QRectF(cx - 2, 0, 4, cy - h - 26));
    p.drawRect(QRectF(cx - 2, cy + h + 26, 4, H));
    p.drawRect(QRectF(0, cy - 2, cx - h - 26, 4));
    p.drawRect(QRectF(cx + h + 26, cy - 2, W, 4));
    p.setBrush(kLine);
    p.drawRect(QRectF(cx, cy + h + 22, h, 4));
    p.drawRect(QRectF(cx - h, cy - h - 26, h, 4));
    p.drawRect(QRectF(cx - h - 26, cy, 4, h));
    p.drawRect(QRectF(cx + h + 22, cy - h, 4, h));
    for (int i = 0; i < 7; ++i) {
        const double o = -h + 4 + i * roadW / 7;
        p.drawRect(QRectF(cx + o, cy + h + 4, roadW / 14, 16));
        p.drawRect(QRectF(cx + o, cy - h - 20, roadW / 14, 16));
        p.drawRect(QRectF(cx - h - 20, cy + o, 16, roadW / 14));
        p.drawRect(QRectF(cx + h + 4, cy + o, 16, roadW / 14));
    }
}

void Tree(QPainter& p, QPointF base, double size) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7A, 0x52, 0x30));
    p.drawRect(QRectF(base.x() - size * 0.06, base.y() - size * 0.4, size * 0.12, size * 0.4));
    p.setBrush(QColor(0x3C, 0x8C, 0x46));
    p.drawEllipse(QPointF(base.x(), base.y() - size * 0.62), size * 0.32, size * 0.34);
    p.setBrush(QColor(0x52, 0xA4, 0x58));
    p.drawEllipse(QPointF(base.x() - size * 0.08, base.y() - size * 0.7), size * 0.18, size * 0.18);
}

void SignPost(QPainter& p, const QString& sign, QPointF base, double size) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8A, 0x90, 0x98));
    p.drawRect(QRectF(base.x() - size * 0.04, base.y() - size * 1.6, size * 0.08, size * 1.6));
    const QImage img = DrawSign(sign, true);
    p.drawImage(QRectF(base.x() - size / 2, base.y() - size * 1.6 - size * 0.9, size, size), img);
}

void Person(QPainter& p, QPointF feet, double height, const QColor& shirt, bool child = false) {
    // A coloured walking figure: the sign pictogram's pose, in clothes.
    const double s = height / 100.0;
    picto::Walker(p, QPointF(feet.x() - 50 * s, feet.y() - 100 * s), s, QColor(0x2E, 0x3A, 0x58), child);
    p.save();
    p.translate(feet.x() - 50 * s, feet.y() - 100 * s);
    p.scale(s, s);
    const double top = child ? 14 : 0;
    auto pt = [top](double x, double y) { return QPointF(x, top + y * (100 - top) / 100); };
    p.setPen(QPen(shirt, 13, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(pt(52, 26), pt(48.5, 50));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF2, 0xC8, 0xA0));
    p.drawEllipse(pt(54, 9), child ? 9 : 7.5, child ? 9 : 7.5);
    p.setBrush(QColor(0x3A, 0x2A, 0x20));
    p.drawChord(QRectF(pt(54, 9) - QPointF(8, 8), QSizeF(16, 12)), 0, 180 * 16);
    p.restore();
}

void Scene1(QPainter& p) {
    // Right-hand traffic. The junction sits high in the picture so that the queue on our approach
    // fits: our car waits first behind the stop line, a second car behind it; the cross road has
    // green and the orange car crosses in its own (right-hand) half.
    const QPointF c(W / 2.0, 86);
    const double roadW = 100, h = roadW / 2;
    TopCrossroads(p, roadW, c);
    const double carLen = 58, laneX = c.x() + h / 2;
    const double stopLine = c.y() + h + 26;
    DrawCarTop(p, QPointF(laneX, stopLine + 6 + carLen / 2), 0, carLen, QColor(0x2F, 0x78, 0xD8), true);
    DrawCarTop(p, QPointF(laneX, stopLine + 16 + carLen * 1.5), 0, carLen, QColor(0xE0, 0xE0, 0xE0), true);
    DrawCarTop(p, QPointF(c.x() - 20, c.y() + h / 2), 90, carLen, QColor(0xE8, 0x9A, 0x2A));
    // The signal for our approach on the near right corner, showing red
    const double lx = c.x() + h + 62, ly = c.y() + h + 30;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x34));
    p.drawRect(QRectF(lx - 3, ly + 64, 6, 44));
    p.drawRoundedRect(QRectF(lx - 15, ly, 30, 70), 6, 6);
    p.setBrush(QColor(0xFF, 0x28, 0x20));
    p.drawEllipse(QPointF(lx, ly + 15), 9, 9);
    p.setBrush(Glow(QPointF(lx, ly + 15), 24, QColor(255, 60, 40, 140)));
    p.drawEllipse(QPointF(lx, ly + 15), 24, 24);
    p.setBrush(QColor(0x55, 0x48, 0x10));
    p.drawEllipse(QPointF(lx, ly + 35), 8, 8);
    p.setBrush(QColor(0x10, 0x40, 0x22));
    p.drawEllipse(QPointF(lx, ly + 55), 8, 8);
    Tree(p, QPointF(70, 268), 60);
    Tree(p, QPointF(150, 292), 50);
    Tree(p, QPointF(440, 290), 56);
}

void Scene2(QPainter& p) {
    const View v{110, 240};
    DriverView(p, v, QColor(0x8C, 0xC4, 0xFF), QColor(0xDD, 0xEE, 0xFF), kGrass, 520, 2);
    // The zebra crossing across the road
    p.setPen(Qt::NoPen);
    p.setBrush(kLine);
    const double y0 = 190, y1 = 226;
    for (int i = 0; i < 9; ++i) {
        const double f0 = 0.05 + i * 0.1, f1 = f0 + 0.055;
        p.drawPolygon(QPolygonF({RoadPoint(v, 520, f0, y0), RoadPoint(v, 520, f1, y0),
                                 RoadPoint(v, 520, f1, y1), RoadPoint(v, 520, f0, y1)}));
    }
    Person(p, QPointF(205, 214), 74, QColor(0xE0, 0x40, 0x50));
    Person(p, QPointF(262, 208), 60, QColor(0x3A, 0x8A, 0xD8), true);
    Person(p, QPointF(310, 220), 80, QColor(0x40, 0xA0, 0x60));
    SignPost(p, "m11", QPointF(430, 200), 52);
    Tree(p, QPointF(40, 150), 70);
    Tree(p, QPointF(90, 125), 40);
}

void Scene3(QPainter& p) {
    // Expressway from above: traffic runs upwards on three lanes; the left lane is for overtaking.
    p.fillRect(kFrame, QColor(0x8C, 0xB8, 0x70));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6E, 0x9A, 0x58));
    p.drawRect(QRectF(80, 0, 14, H));
    p.setBrush(kRoad);
    p.drawRect(QRectF(100, 0, 300, H));
    p.setBrush(QColor(0xB0, 0xB4, 0xBA));
    p.drawRect(QRectF(94, 0, 6, H));
    p.setBrush(kYellowLine);
    p.drawRect(QRectF(104, 0, 4, H));
    p.setBrush(kLine);
    p.drawRect(QRectF(392, 0, 4, H));
    for (double x : {200.0, 298.0})
        for (int y = -10; y < H; y += 60)
            p.drawRect(QRectF(x - 2, y, 4, 34));
    DrawCarTop(p, QPointF(152, 90), 0, 70, QColor(0xE0, 0x3A, 0x3A));
    DrawTruckTop(p, QPointF(249, 180), 0, 110, QColor(0x2F, 0x6E, 0xD0), QColor(0xE8, 0xA0, 0x30));
    DrawCarTop(p, QPointF(348, 110), 0, 70, QColor(0xF0, 0xF0, 0xF0));
    DrawCarTop(p, QPointF(348, 240), 0, 70, QColor(0x3A, 0x9A, 0x5A));
    auto label = [&](double x, const QString& text, const QColor& c) {
        Badge(p, QRectF(x - 40, 8, 80, 24), 6, QColor(0, 0, 0, 120), text, Sans(15, true), c);
    };
    label(152, "超车道", QColor(0xFF, 0xE0, 0x60));
    label(249, "行车道", Qt::white);
    label(348, "行车道", Qt::white);
    picto::Arrow(p, picto::Line({440, 260}, {440, 160}), 8, 18, 22, Qt::white);
    TextIn(p, QRectF(404, 264, 72, 24), "行驶方向", Sans(13, true), Qt::white);
}

void Scene4(QPainter& p) {
    const View v{112, 240};
    DriverView(p, v, QColor(0x6A, 0x74, 0x80), QColor(0xA8, 0xB0, 0xBA), QColor(0x5E, 0x80, 0x58), 500, 2);
    // A wet sheen on the road
    p.setPen(Qt::NoPen);
    p.setBrush(Vertical(v.horizon, H, QColor(255, 255, 255, 60), QColor(255, 255, 255, 0)));
    p.drawPolygon(QPolygonF({{237, v.horizon}, {243, v.horizon}, {490, double(H)}, {-10, double(H)}}));
    const QPointF car(285, 205);
    DrawCarRear(p, car, 120, QColor(0xC0, 0x30, 0x30), true);
    // Spray thrown up by its wheels
    QRandomGenerator rng(4);
    for (int i = 0; i < 160; ++i) {
        const double side = i % 2 ? 1 : -1;
        const double x = car.x() + side * (40 + rng.generateDouble() * 50);
        const double y = car.y() - rng.generateDouble() * 30;
        p.setBrush(QColor(230, 236, 244, 40 + rng.bounded(90)));
        p.drawEllipse(QPointF(x, y), 2 + rng.generateDouble() * 5, 1.5 + rng.generateDouble() * 3);
    }
    // Reflection of the car on the wet road
    p.setBrush(QColor(0xC0, 0x30, 0x30, 50));
    p.drawRect(QRectF(car.x() - 50, car.y() + 2, 100, 20));
    // Rain
    p.setPen(QPen(QColor(220, 230, 245, 130), 1.4));
    for (int i = 0; i < 220; ++i) {
        const double x = rng.generateDouble() * W, y = rng.generateDouble() * H;
        p.drawLine(QPointF(x, y), QPointF(x - 4, y + 14));
    }
}

void Scene5(QPainter& p) {
    // Night on a two-way road without a central barrier: we drive in the right lane (the driver's
    // eye a little left of its middle), the oncoming car in the left lane.
    const View v{118, 240, 132};
    const double roadW = 600;
    DriverView(p, v, QColor(0x05, 0x08, 0x1A), QColor(0x1A, 0x22, 0x40), QColor(0x10, 0x18, 0x14), roadW, 2,
               true);
    Stars(p, 7, 40, 90, QColor(255, 255, 230, 160));
    p.setBrush(QColor(0xF0, 0xF0, 0xD8));
    p.drawEllipse(QPointF(400, 40), 14, 14);
    auto at = [&](double frac, double y) { return RoadPoint(v, roadW, frac, y); };
    // Our own low beams on our lane
    p.setBrush(Glow(QPointF(250, 300), 190, QColor(255, 250, 210, 120)));
    p.drawPolygon(QPolygonF({at(0.53, 300), at(0.97, 300), at(0.9, 160), at(0.6, 160)}));
    // The oncoming car in the left lane with its lights on, lighting its own lane
    const double y = 172, laneW = roadW / 2 * (y - v.horizon) / (H - v.horizon);
    DrawCarFront(p, at(0.25, y), laneW * 0.6, QColor(0x30, 0x36, 0x44), true);
    p.setBrush(Glow(at(0.25, y + 22), 140, QColor(255, 255, 230, 120)));
    p.drawPolygon(QPolygonF({at(0.08, y - 2), at(0.42, y - 2), at(0.48, 300), at(0.0, 300)}));
}

void Scene6(QPainter& p) {
    p.fillRect(kFrame, Vertical(0, 140, QColor(0x8C, 0xC4, 0xFF), QColor(0xE0, 0xF0, 0xFF)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8A, 0xA8, 0x9C));
    p.drawPolygon(
        QPolygonF({{0, 140}, {90, 50}, {170, 110}, {260, 30}, {360, 100}, {480, 40}, {480, 160}, {0, 160}}));
    p.fillRect(QRectF(0, 140, W, H - 140), QColor(0x6E, 0xA8, 0x5A));
    // The road bends right and disappears behind the hillside on the right
    QPainterPath road({110, 300});
    road.cubicTo(170, 220, 240, 180, 330, 160);
    road.lineTo(350, 166);
    road.cubicTo(330, 200, 420, 250, 470, 300);
    road.closeSubpath();
    p.setBrush(kRoad);
    p.drawPath(road);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kYellowLine, 3, Qt::SolidLine));
    QPainterPath centre({290, 300});
    centre.cubicTo(270, 240, 300, 190, 340, 163);
    p.drawPath(centre);
    QPainterPath hill({300, 300});
    hill.lineTo(330, 150);
    hill.cubicTo(360, 90, 420, 70, 480, 80);
    hill.lineTo(480, 300);
    hill.closeSubpath();
    QLinearGradient rock(300, 0, 480, 0);
    rock.setColorAt(0, QColor(0x6A, 0x5C, 0x4A));
    rock.setColorAt(1, QColor(0x8E, 0x7C, 0x62));
    p.setPen(Qt::NoPen);
    p.setBrush(rock);
    p.drawPath(hill);
    p.setBrush(QColor(0x4C, 0x8A, 0x3E));
    p.drawEllipse(QPointF(360, 110), 30, 18);
    p.drawEllipse(QPointF(430, 90), 36, 20);
    Tree(p, QPointF(380, 150), 50);
    SignPost(p, "w06", QPointF(120, 200), 50);
    Tree(p, QPointF(40, 220), 80);
}

void Scene7(QPainter& p) {
    p.fillRect(kFrame, Vertical(0, 150, QColor(0x8C, 0xC4, 0xFF), QColor(0xE6, 0xF2, 0xFF)));
    // School building and gate
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF2, 0xE6, 0xD0));
    p.drawRect(QRectF(150, 40, 300, 130));
    p.setBrush(QColor(0xC0, 0x5A, 0x40));
    p.drawRect(QRectF(144, 34, 312, 10));
    p.setBrush(QColor(0x7A, 0xB0, 0xE0));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 6; ++c)
            p.drawRect(QRectF(166 + c * 48, 56 + r * 50, 30, 30));
    p.setBrush(QColor(0x9A, 0x9A, 0xA0));
    p.drawRect(QRectF(40, 100, 16, 76));
    p.drawRect(QRectF(130, 100, 16, 76));
    Badge(p, QRectF(34, 82, 118, 26), 0, QColor(0xC8, 0x2A, 0x2A), "阳光小学", Serif(17, true),
          QColor(0xFF, 0xE8, 0x80));
    p.setBrush(QColor(0xD8, 0xD4, 0xC8));
    p.drawRect(QRectF(0, 170, W, 26));
    p.setBrush(kRoad);
    p.drawRect(QRectF(0, 196, W, 104));
    p.setBrush(kLine);
    for (int i = 0; i < 8; ++i)
        p.drawRect(QRectF(60 + i * 22, 200, 12, 96));
    p.setBrush(kYellowLine);
    p.drawRect(QRectF(0, 250, 50, 3));
    p.drawRect(QRectF(246, 250, 234, 3));
    Person(p, QPointF(96, 262), 52, QColor(0xF0, 0x8A, 0x20), true);
    Person(p, QPointF(136, 240), 46, QColor(0x3A, 0x8A, 0xD8), true);
    Person(p, QPointF(80, 188), 48, QColor(0xE0, 0x40, 0x60), true);
    Person(p, QPointF(112, 186), 44, QColor(0x40, 0xA0, 0x60), true);
    SignPost(p, "w18", QPointF(420, 196), 46);
    DrawCarSide(p, QRectF(300, 226, 130, 65), QColor(0x2F, 0x78, 0xD8));
}

void Scene8(QPainter& p) {
    p.fillRect(kFrame, Vertical(0, 130, QColor(0x8C, 0xC4, 0xFF), QColor(0xE6, 0xF2, 0xFF)));
    p.fillRect(QRectF(0, 130, W, 60), QColor(0x7C, 0xB8, 0x62));
    p.fillRect(QRectF(0, 190, W, 110), kRoad);
    p.fillRect(QRectF(0, 186, W, 6), QColor(0xD0, 0xD0, 0xC8));
    p.fillRect(QRectF(0, 244, W, 3), kYellowLine); // two-way road: yellow centre line
    Tree(p, QPointF(430, 180), 80);
    Tree(p, QPointF(60, 176), 60);
    // The crashed car against the tree, a warning triangle behind it, the injured person on the ground
    p.save();
    p.translate(330, 200);
    p.rotate(-8);
    DrawCarSide(p, QRectF(-80, -55, 150, 75), QColor(0xE8, 0xE8, 0xEC));
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x50, 0x50, 0x50, 120));
    p.drawEllipse(QPointF(400, 175), 26, 12);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xE8, 0x20, 0x20), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(RoundedTriangle(QPointF(70, 268), 36, 2));
    // Lying person
    const QColor shirt(0x3A, 0x6A, 0xC8), trousers(0x2E, 0x3A, 0x58), skin(0xF2, 0xC8, 0xA0);
    p.setPen(QPen(trousers, 11, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(210, 262), QPointF(250, 266));
    p.drawLine(QPointF(210, 262), QPointF(246, 256));
    p.setPen(QPen(shirt, 14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(172, 260), QPointF(208, 262));
    p.setPen(QPen(shirt, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(178, 258), QPointF(192, 246));
    p.setPen(Qt::NoPen);
    p.setBrush(skin);
    p.drawEllipse(QPointF(160, 258), 9, 9);
    // A helper kneeling beside and phoning
    Person(p, QPointF(150, 232), 64, QColor(0xE8, 0x8A, 0x20));
    Badge(p, QRectF(6, 6, 150, 30), 8, QColor(0xE0, 0x20, 0x20), "拨打 120 / 122", Sans(16, true), Qt::white);
}

void Scene9(QPainter& p) {
    // A car that has left the road lies in a river, the water up to its windows, bubbles rising.
    p.fillRect(kFrame, Vertical(0, 120, QColor(0x8C, 0xC4, 0xFF), QColor(0xE0, 0xF0, 0xFF)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7C, 0xB8, 0x62));
    p.drawPolygon(QPolygonF({{0, 110}, {180, 104}, {150, 150}, {0, 150}})); // the bank it came off
    p.setBrush(kRoad);
    p.drawPolygon(QPolygonF({{0, 112}, {150, 108}, {140, 122}, {0, 126}}));
    p.setBrush(QColor(0x6E, 0xA8, 0x5A));
    p.drawRect(QRectF(300, 108, 180, 40)); // the far bank
    Tree(p, QPointF(420, 124), 60);
    Tree(p, QPointF(360, 118), 44);
    p.fillRect(QRectF(0, 146, W, H - 146),
               Vertical(146, H, QColor(0x5E, 0x88, 0x8C), QColor(0x2E, 0x4C, 0x58)));
    p.save();
    p.translate(250, 214);
    p.rotate(-6);
    DrawCarSide(p, QRectF(-110, -80, 210, 105), QColor(0xE0, 0x3A, 0x3A));
    p.restore();
    // The water in front of the car, up to the lower edge of its windows
    p.setBrush(QColor(0x4A, 0x74, 0x7C, 235));
    p.drawRect(QRectF(0, 182, W, H - 182));
    p.setPen(QPen(QColor(230, 240, 245, 160), 2));
    for (double x = 20; x < W; x += 46)
        p.drawLine(QPointF(x, 184 + std::fmod(x, 7)), QPointF(x + 22, 184 + std::fmod(x, 7)));
    p.setPen(QPen(QColor(235, 245, 250, 200), 1.5));
    p.setBrush(Qt::NoBrush);
    QRandomGenerator rng(9);
    for (int i = 0; i < 18; ++i)
        p.drawEllipse(QPointF(170 + rng.bounded(160), 150 + rng.bounded(44)), 2 + rng.bounded(4),
                      2 + rng.bounded(4));
}

void Scene10(QPainter& p) {
    // A two-way road: an oncoming car has crossed the yellow centre line into our lane.
    const View v{118, 240, 170};
    const double roadW = 620;
    DriverView(p, v, QColor(0x8C, 0xC4, 0xFF), QColor(0xDD, 0xEE, 0xFF), kGrass, roadW, 2, true);
    auto at = [&](double frac, double y) { return RoadPoint(v, roadW, frac, y); };
    Tree(p, QPointF(30, 160), 70);
    Tree(p, QPointF(450, 150), 60);
    // The oncoming car astride the centre line, most of it in our half, heading for us
    const double y = 200, laneW = roadW / 2 * (y - v.horizon) / (H - v.horizon);
    p.save();
    const QPointF c = at(0.56, y);
    p.translate(c);
    p.rotate(-7);
    DrawCarFront(p, QPointF(0, 0), laneW * 0.62, QColor(0x2E, 0x6C, 0xC8), true);
    p.restore();
    // Its shadow on the road
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x22, 0x28, 60));
    p.drawEllipse(QPointF(c.x(), c.y() + 4), laneW * 0.36, 8);
}

void Scene11(QPainter& p) {
    // The road ahead ends at a bridge the flood has carried away: a gap of brown water.
    const View v{124, 240};
    DriverView(p, v, QColor(0x7A, 0x86, 0x94), QColor(0xC2, 0xC8, 0xD0), QColor(0x6E, 0x94, 0x60), 480, 2,
               true);
    p.setPen(Qt::NoPen);
    // The torrent across the picture where the bridge stood
    p.setBrush(Vertical(144, 190, QColor(0x9A, 0x7A, 0x50), QColor(0x7A, 0x5C, 0x3A)));
    p.drawRect(QRectF(0, 144, W, 46));
    p.setPen(QPen(QColor(0xD8, 0xC0, 0x98), 2));
    for (double y = 150; y < 186; y += 9)
        for (double x = std::fmod(y * 7, 40); x < W; x += 52)
            p.drawLine(QPointF(x, y), QPointF(x + 24, y + 2));
    p.setPen(Qt::NoPen);
    // The near end of the road broken off: a ragged edge of asphalt and earth over the water
    p.setBrush(QColor(0x5E, 0x50, 0x40));
    p.drawPolygon(QPolygonF({{112, 190},
                             {368, 190},
                             {354, 200},
                             {320, 194},
                             {282, 204},
                             {240, 196},
                             {200, 205},
                             {160, 196},
                             {124, 202}}));
    p.setBrush(QColor(0x9A, 0x9E, 0xA4));
    for (double x : {150.0, 326.0}) // stumps of the railing
        p.drawRect(QRectF(x, 180, 6, 12));
    Tree(p, QPointF(40, 148), 56);
    Tree(p, QPointF(440, 146), 50);
}

void Scene12(QPainter& p) {
    // A city street: cars parked along the right-hand kerb, a ball rolling out between them.
    const View v{112, 240, 200};
    DriverView(p, v, QColor(0x8C, 0xC4, 0xFF), QColor(0xDD, 0xEE, 0xFF), QColor(0xC8, 0xC4, 0xBC), 560, 2,
               true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE4, 0xD8, 0xC4));
    p.drawRect(QRectF(360, 40, 120, 74)); // houses behind the footway
    p.setBrush(QColor(0xC0, 0x5A, 0x40));
    p.drawRect(QRectF(356, 34, 128, 8));
    auto at = [&](double frac, double y) { return RoadPoint(v, 560, frac, y); };
    DrawCarRear(p, at(0.9, 150), 44, QColor(0x3A, 0x9A, 0x5A), false);
    DrawCarRear(p, at(0.93, 196), 92, QColor(0xE8, 0xE8, 0xEC), false);
    // The ball, with its shadow, in our lane between the parked cars
    const QPointF ball = at(0.7, 176);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(ball + QPointF(2, 2), 12, 4);
    p.setBrush(QColor(0xF0, 0x3A, 0x3A));
    p.drawEllipse(ball - QPointF(0, 10), 11, 11);
    p.setBrush(QColor(0xFF, 0xE0, 0x40));
    p.drawChord(QRectF(ball - QPointF(11, 21), QSizeF(22, 22)), 200 * 16, 140 * 16);
    p.setPen(QPen(QColor(255, 255, 255, 180), 2, Qt::DashLine));
    p.drawLine(ball + QPointF(16, -6), ball + QPointF(46, -4)); // it came from the right
}

void Scene13(QPainter& p) {
    // Driving past a row of parked cars: the driver's door of the nearest one opens into our lane.
    const View v{112, 240, 180};
    DriverView(p, v, QColor(0x8C, 0xC4, 0xFF), QColor(0xDD, 0xEE, 0xFF), QColor(0xC8, 0xC4, 0xBC), 560, 2,
               true);
    auto at = [&](double frac, double y) { return RoadPoint(v, 560, frac, y); };
    Tree(p, QPointF(460, 120), 60);
    DrawCarRear(p, at(0.93, 150), 40, QColor(0x3A, 0x6A, 0xC8), false);
    const QPointF car = at(0.86, 214);
    DrawCarRear(p, car, 120, QColor(0x8A, 0x8E, 0x96), false);
    // The open door stands out on the car's left (the road side), seen edge-on from behind
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x70, 0x74, 0x7C));
    p.drawPolygon(QPolygonF({car + QPointF(-58, -64), car + QPointF(-96, -74), car + QPointF(-98, -26),
                             car + QPointF(-60, -20)}));
    p.setBrush(QColor(0x9C, 0xC4, 0xE0));
    p.drawPolygon(QPolygonF({car + QPointF(-62, -62), car + QPointF(-92, -70), car + QPointF(-93, -54),
                             car + QPointF(-62, -48)}));
    Person(p, car + QPointF(-72, -2), 76, QColor(0xE0, 0x8A, 0x20));
}

// One signal head of three lamps stacked top to bottom (red, amber, green), lamp lit showing an arrow
// pointing at degrees (0 up, -90 left, 90 right) in its colour; the others dark.
void ArrowSignalHead(QPainter& p, QPointF top, int lamp, double degrees) {
    const double r = 20;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x26, 0x28, 0x2C));
    p.drawRoundedRect(QRectF(top.x() - r - 8, top.y(), 2 * r + 16, 6 * r + 24), 8, 8);
    const QColor lit[] = {QColor(0xFF, 0x30, 0x24), QColor(0xFF, 0xB0, 0x10), QColor(0x30, 0xE0, 0x70)};
    for (int i = 0; i < 3; ++i) {
        const QPointF c(top.x(), top.y() + 12 + r + i * (2 * r + 4));
        p.setBrush(QColor(0x12, 0x12, 0x14));
        p.drawEllipse(c, r, r);
        if (i != lamp) continue;
        p.setBrush(Glow(c, r * 1.8, QColor(lit[i].red(), lit[i].green(), lit[i].blue(), 90)));
        p.drawEllipse(c, r * 1.8, r * 1.8);
        p.save();
        p.translate(c);
        p.rotate(degrees);
        picto::Arrow(p, picto::Line({0, 13}, {0, -14}), 6, 11, 17, lit[i]);
        p.restore();
    }
}

void Scene14(QPainter& p) {
    // The signals over a junction approach: one head for each direction, each showing its arrow.
    p.fillRect(kFrame, Vertical(0, H, QColor(0x8C, 0xC4, 0xFF), QColor(0xE4, 0xF0, 0xFF)));
    p.fillRect(QRectF(0, 250, W, 50), kGrass);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8A, 0x90, 0x98));
    p.drawRect(QRectF(430, 40, 14, 220)); // the pole and its arm over the road
    p.drawRect(QRectF(60, 46, 384, 12));
    ArrowSignalHead(p, QPointF(150, 64), 0, -90); // left: red
    ArrowSignalHead(p, QPointF(240, 64), 2, 0);   // straight on: green
    ArrowSignalHead(p, QPointF(330, 64), 2, 90);  // right: green
    Tree(p, QPointF(40, 280), 70);
}

void Scene15(QPainter& p) {
    // At speed on the expressway the bonnet has flown up against the windscreen: its underside fills
    // the view, the road shows only at the sides and through a slit above the dashboard.
    const View v{120, 240};
    DriverView(p, v, QColor(0x8C, 0xC4, 0xFF), QColor(0xDD, 0xEE, 0xFF), kGrass, 560, 3);
    p.setPen(Qt::NoPen);
    QLinearGradient under(0, 30, 0, 230);
    under.setColorAt(0, QColor(0x6A, 0x6E, 0x76));
    under.setColorAt(1, QColor(0x3E, 0x42, 0x48));
    p.setBrush(under);
    p.drawPolygon(QPolygonF({{70, 36}, {410, 36}, {444, 226}, {36, 226}}));
    p.setBrush(QColor(0x56, 0x5A, 0x62));
    for (double x : {150.0, 240.0, 330.0}) // the stamped ribs of the bonnet's inner panel
        p.drawPolygon(QPolygonF({{x - 12, 52}, {x + 12, 52}, {x + 18, 212}, {x - 18, 212}}));
    p.setBrush(QColor(0xE0, 0x3A, 0x3A)); // the painted edge of the bonnet
    p.drawPolygon(QPolygonF({{66, 30}, {414, 30}, {416, 40}, {64, 40}}));
    // The dashboard and the windscreen pillars
    p.setBrush(QColor(0x1E, 0x20, 0x24));
    p.drawRect(QRectF(0, 250, W, 50));
    p.drawPolygon(QPolygonF({{0, 0}, {30, 0}, {0, 250}}));
    p.drawPolygon(QPolygonF({{480, 0}, {450, 0}, {480, 250}}));
    p.drawRect(QRectF(0, 0, W, 10));
    p.setBrush(QColor(0x2C, 0x2E, 0x34));
    p.drawEllipse(QRectF(120, 262, 240, 80)); // the top of the steering wheel
}

void Scene16(QPainter& p) {
    // A city street: the car ahead brakes hard with its right indicator flashing.
    const View v{112, 240, 190};
    DriverView(p, v, QColor(0x8C, 0xC4, 0xFF), QColor(0xDD, 0xEE, 0xFF), QColor(0xC8, 0xC4, 0xBC), 560, 2,
               true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE4, 0xD8, 0xC4));
    p.drawRect(QRectF(370, 46, 110, 66));
    Tree(p, QPointF(30, 150), 64);
    const QPointF car = RoadPoint(v, 560, 0.74, 214);
    const double width = 130;
    DrawCarRear(p, car, width, QColor(0x3A, 0x6A, 0xC8), true);
    const QPointF lamp = car + QPointF(0.42 * width, -0.34 * width);
    p.setBrush(Glow(lamp, width * 0.2, QColor(255, 176, 16, 240)));
    p.drawEllipse(lamp, width * 0.2, width * 0.2);
}

void Scene17(QPainter& p) {
    // A sandstorm: a brown haze hides the road a few car lengths ahead; the car in front shows only
    // as its rear lamps.
    const View v{120, 240};
    DriverView(p, v, QColor(0xC8, 0xA0, 0x6A), QColor(0xD8, 0xB8, 0x88), QColor(0xB0, 0x90, 0x60), 540, 2,
               true);
    DrawCarRear(p, RoadPoint(v, 540, 0.72, 170), 56, QColor(0x70, 0x60, 0x50), false);
    p.fillRect(kFrame, Vertical(0, H, QColor(0xC4, 0x9A, 0x60, 235), QColor(0xC4, 0x9A, 0x60, 120)));
    p.setPen(Qt::NoPen);
    for (double x : {0.72 - 0.07, 0.72 + 0.07}) {
        const QPointF lamp = RoadPoint(v, 540, x, 156);
        p.setBrush(Glow(lamp, 16, QColor(0xFF, 0x50, 0x30, 170)));
        p.drawEllipse(lamp, 16, 16);
    }
    QRandomGenerator rng(17);
    p.setPen(QPen(QColor(0xE8, 0xD0, 0xA0, 110), 1.5));
    for (int i = 0; i < 160; ++i) {
        const double x = rng.generateDouble() * W, y = rng.generateDouble() * H;
        p.drawLine(QPointF(x, y), QPointF(x + 16, y + 3));
    }
}

void Scene18(QPainter& p) {
    // The windscreen has burst while driving: cracks spread from the point of impact across the
    // driver's view.
    const View v{118, 240};
    DriverView(p, v, QColor(0x8C, 0xC4, 0xFF), QColor(0xDD, 0xEE, 0xFF), kGrass, 560, 2, true);
    Tree(p, QPointF(40, 150), 60);
    Tree(p, QPointF(440, 146), 56);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70)); // the glass turned milky by the cracks
    p.drawRect(kFrame);
    const QPointF hit(300, 110);
    QRandomGenerator rng(18);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 22; ++i) { // radial cracks, each a jagged line
        const double a = qDegreesToRadians(i * 360.0 / 22 + rng.bounded(10));
        QPainterPath crack(hit);
        QPointF at = hit;
        const double len = 120 + rng.bounded(240);
        for (double d = 20; d < len; d += 20) {
            at = hit + QPointF(qCos(a) * d + rng.bounded(9) - 4, qSin(a) * d + rng.bounded(9) - 4);
            crack.lineTo(at);
        }
        p.setPen(QPen(QColor(255, 255, 255, 210), 1.6));
        p.drawPath(crack);
    }
    for (double r : {26.0, 58.0, 100.0}) { // the rings between them
        p.setPen(QPen(QColor(255, 255, 255, 170), 1.3));
        p.drawPath(RegularPolygon(hit, r, 22, 7));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1E, 0x20, 0x24));
    p.drawRect(QRectF(0, 262, W, 38)); // the dashboard
}

void Scene19(QPainter& p) {
    // On the expressway a lorry ahead loses part of its load: boxes fall from its open tailgate and
    // lie across our lane.
    const View v{118, 240, 300};
    DriverView(p, v, QColor(0x8C, 0xC4, 0xFF), QColor(0xDD, 0xEE, 0xFF), kGrass, 640, 3);
    auto at = [&](double frac, double y) { return RoadPoint(v, 640, frac, y); };
    // The lorry's rear: the box body and the open tailgate hanging down
    const QPointF base = at(0.62, 166);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2A, 0x2C, 0x30));
    p.drawRect(QRectF(base.x() - 42, base.y() - 12, 84, 12));
    p.setBrush(QColor(0xE8, 0xA0, 0x30));
    p.drawRect(QRectF(base.x() - 46, base.y() - 84, 92, 72));
    p.setBrush(QColor(0x5A, 0x40, 0x20));
    p.drawRect(QRectF(base.x() - 40, base.y() - 78, 80, 50)); // the open back, boxes inside
    p.setBrush(QColor(0xC8, 0x9A, 0x5A));
    p.drawRect(QRectF(base.x() - 36, base.y() - 52, 30, 24));
    p.drawRect(QRectF(base.x() + 4, base.y() - 56, 30, 28));
    p.setBrush(QColor(0xD0, 0x50, 0x30));
    p.drawEllipse(QPointF(base.x() - 34, base.y() - 20), 5, 5);
    p.drawEllipse(QPointF(base.x() + 34, base.y() - 20), 5, 5);
    // Boxes falling and lying on the road in front of us
    auto box = [&](QPointF c, double size, double tilt) {
        p.save();
        p.translate(c);
        p.rotate(tilt);
        p.setBrush(QColor(0xC8, 0x9A, 0x5A));
        p.drawRect(QRectF(-size / 2, -size / 2, size, size * 0.8));
        p.setBrush(QColor(0xA8, 0x7A, 0x40));
        p.drawRect(QRectF(-size / 2, -size / 2, size, size * 0.18));
        p.restore();
    };
    box(base + QPointF(-10, 8), 22, 20);
    box(at(0.58, 222), 40, -12);
    box(at(0.7, 240), 48, 8);
    box(at(0.5, 268), 58, 24);
}

// ---- movies ----

void Movie1(QPainter& p, double t) {
    // Left turn at a crossroads: the oncoming car goes straight through first.
    TopCrossroads(p, 110);
    const double cx = 240;
    // Oncoming car: from the top, in the lane left of the picture's centre, straight down
    const double by = -60 + 420 * Clamp01(t / 2.6);
    DrawCarTop(p, QPointF(cx - 27, by), 180, 62, QColor(0x2F, 0x78, 0xD8));
    // Our car: approaches, waits inside the junction, then turns left onto the road going left
    QPointF pos;
    double heading = 0;
    if (t < 1.2) {
        pos = QPointF(cx + 27, 330 - 140 * Ease(t / 1.2));
    } else if (t < 2.4) {
        pos = QPointF(cx + 27, 190);
    } else {
        // A quarter circle from heading up to heading left, ending in the lane towards the left.
        const double a = Ease((t - 2.4) / 1.2);
        const double r = 67, ang = qDegreesToRadians(90 * a);
        pos = QPointF(cx + 27 - r + r * qCos(ang), 190 - r * qSin(ang));
        heading = -90 * a;
        if (t > 3.6) pos.rx() -= (t - 3.6) * 120;
    }
    const bool blink = int(t * 4) % 2 == 0;
    DrawCarTop(p, pos, heading, 62, QColor(0xE0, 0x3A, 0x3A), t >= 1.0 && t < 2.4);
    if (blink && t < 3.6) Blinkers(p, pos, heading, {QPointF(-15, -30), QPointF(-15, 30)});
    Caption(p, t < 2.4 ? "左转弯时，让对向直行车辆先行" : "对向车辆通过后，再左转弯");
}

void Movie2(QPainter& p, double t) {
    // Overtaking on the expressway: left lane to pass, then back into the right lane.
    p.fillRect(kFrame, QColor(0x8C, 0xB8, 0x70));
    p.setPen(Qt::NoPen);
    p.setBrush(kRoad);
    p.drawRect(QRectF(0, 70, W, 160));
    p.setBrush(kYellowLine);
    p.drawRect(QRectF(0, 74, W, 4));
    p.setBrush(kLine);
    p.drawRect(QRectF(0, 222, W, 4));
    // Dashes move left: the camera travels with the traffic
    const double shift = std::fmod(t * 160, 60);
    for (double x = -shift; x < W; x += 60)
        p.drawRect(QRectF(x, 148, 34, 4));
    // The truck in the right lane keeps its speed; our car is faster.
    const double truckX = 300 - t * 30;
    DrawTruckTop(p, QPointF(truckX, 186), 90, 110, QColor(0x2F, 0x6E, 0xD0), QColor(0xE8, 0xA0, 0x30));
    double x = 40 + t * 120;
    double laneY = 186;
    double heading = 90;
    auto laneChange = [](double u) { return Ease(u); };
    if (t > 0.6 && t < 1.4) {
        const double u = (t - 0.6) / 0.8;
        laneY = 186 - 72 * laneChange(u);
        heading = 90 - 14 * std::sin(M_PI * u);
    } else if (t >= 1.4 && t < 2.6) {
        laneY = 114;
    } else if (t >= 2.6 && t < 3.4) {
        const double u = (t - 2.6) / 0.8;
        laneY = 114 + 72 * laneChange(u);
        heading = 90 + 14 * std::sin(M_PI * u);
    } else if (t >= 3.4) {
        laneY = 186;
    }
    if (t >= 2.6) x = 40 + 2.6 * 120 + (t - 2.6) * 60;
    DrawCarTop(p, QPointF(x, laneY), heading, 62, QColor(0xE0, 0x3A, 0x3A));
    const bool blink = int(t * 4) % 2 == 0;
    if (blink && ((t > 0.3 && t < 1.4) || (t > 2.3 && t < 3.4))) {
        const double side = t < 2 ? -15 : 15; // left on the way out, right on the way back
        Blinkers(p, QPointF(x, laneY), heading, {QPointF(side, -30), QPointF(side, 30)});
    }
    TextIn(p, QRectF(10, 20, 200, 30), "超车道", Sans(17, true), Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    const QString text = t < 1.4   ? "开左转向灯，驶入左侧超车道"
                         : t < 2.6 ? "在超车道加速超越前车"
                                   : "开右转向灯，驶回原车道";
    Caption(p, text);
}

void Movie3(QPainter& p, double t) {
    // Fog thickens; the driver switches on the fog lamps and the hazard lamps, and slows down.
    const View v{110, 240};
    DriverView(p, v, QColor(0x9C, 0xAC, 0xBC), QColor(0xC8, 0xD0, 0xD8), QColor(0x7A, 0x90, 0x70), 520, 2);
    const double slow = Ease((t - 1.6) / 2.0);
    const QPointF ahead(282, 170 - 12 * slow);
    const double aheadW = 70 - 10 * slow;
    DrawCarRear(p, ahead, aheadW, QColor(0xA0, 0x30, 0x30), t > 1.6);
    const bool lampsOn = t > 1.2;
    const bool flash = lampsOn && int(t * 3) % 2 == 0;
    if (flash) { // the car ahead flashes its hazard lamps too: the rear corners glow amber
        p.setPen(Qt::NoPen);
        for (double side : {-0.42, 0.42}) {
            const QPointF lamp(ahead.x() + side * aheadW, ahead.y() - aheadW * 0.32);
            p.setBrush(Glow(lamp, aheadW * 0.22, QColor(255, 176, 16, 230)));
            p.drawEllipse(lamp, aheadW * 0.22, aheadW * 0.22);
        }
    }
    const double fog = 0.25 + 0.5 * Ease(t / 1.5);
    p.fillRect(kFrame,
               Vertical(0, H, QColor(225, 230, 236, int(255 * fog)), QColor(225, 230, 236, int(120 * fog))));
    if (lampsOn) {
        p.setPen(Qt::NoPen);
        p.setBrush(Glow(QPointF(240, 300), 220, QColor(255, 250, 200, 120)));
        p.drawPolygon(QPolygonF({{100, 300}, {380, 300}, {300, 190}, {180, 190}}));
    }
    // The instrument strip: front and rear fog lamps, the hazard lamps (flashing) and the speed
    const QColor panel(0x16, 0x1A, 0x21), off(0x40, 0x46, 0x50);
    p.setPen(Qt::NoPen);
    p.setBrush(panel);
    p.drawRoundedRect(QRectF(120, 222, 240, 44), 10, 10);
    DrawLightSymbol(p, Light::FrontFog, QRectF(132, 228, 32, 32), lampsOn ? kLampGreen : off, panel);
    DrawLightSymbol(p, Light::RearFog, QRectF(170, 228, 32, 32), lampsOn ? kLampAmber : off, panel);
    DrawLightSymbol(p, Light::Hazard, QRectF(208, 228, 32, 32), flash ? kLampRed : off, panel);
    const int speed = int(std::lround(80 - 40 * slow));
    TextIn(p, QRectF(248, 222, 104, 44), QString::number(speed) + " km/h", Sans(20, true), Qt::white);
    Caption(p,
            t < 1.2 ? "遇雾天，视线变差" : (t < 2.0 ? "开启雾灯和危险报警闪光灯" : "降低车速，加大跟车距离"));
}

void Movie4(QPainter& p, double t) {
    // The left front tyre bursts: the nose pulls to the left, towards the burst side. The driver
    // holds the wheel firmly, keeps straight and lets the car slow down without braking hard; only
    // when it is slow does he brake gently, signal right and stop on the hard shoulder.
    p.fillRect(kFrame, QColor(0x8C, 0xB8, 0x70));
    p.setPen(Qt::NoPen);
    p.setBrush(kRoad);
    p.drawRect(QRectF(120, 0, 240, H));
    p.setBrush(QColor(0x9A, 0x9E, 0xA4));
    p.drawRect(QRectF(360, 0, 44, H));
    p.setBrush(kLine);
    p.drawRect(QRectF(356, 0, 4, H));
    p.drawRect(QRectF(124, 0, 4, H));
    const double burst = 0.7, pulled = 1.7, aside = 2.4, stopped = 3.5;
    // The road scrolls with the car's speed, which falls evenly from the burst until it stands.
    const double slowing = stopped - burst;
    const double u = qMin(qMax(0.0, t - burst), slowing);
    const double speed = t < burst ? 1.0 : 1.0 - u / slowing;
    const double travelled = 260 * (qMin(t, burst) + u - u * u / (2 * slowing));
    const double shift = std::fmod(travelled, 70);
    for (double y = -70 + shift; y < H; y += 70)
        p.drawRect(QRectF(238, y, 4, 38));
    // Across the lane: drawn to the left by the burst and caught; later steered onto the shoulder.
    double x = 300, heading = 0, wheel = 0;
    if (t >= burst && t < pulled) {
        const double v = (t - burst) / (pulled - burst);
        x = 300 - 24 * Ease(v);
        heading = -12 * std::sin(M_PI * v);
        wheel = -32 * std::sin(M_PI * Clamp01(v / 0.8));
    } else if (t >= pulled && t < aside) {
        x = 276;
    } else if (t >= aside) {
        const double v = Clamp01((t - aside) / (stopped - aside));
        x = 276 + 106 * Ease(v);
        heading = 14 * std::sin(M_PI * v);
        wheel = 20 * std::sin(M_PI * v);
    }
    const QPointF pos(x, 170);
    const bool braking = t >= aside && t < stopped;
    DrawCarTop(p, pos, heading, 70, QColor(0xE0, 0x3A, 0x3A), braking);
    // The burst tyre: left front, flat and bulging from under the body from the burst on
    p.save();
    p.translate(pos);
    p.rotate(heading);
    if (t >= burst) {
        p.setBrush(QColor(0x1C, 0x1C, 0x20));
        p.drawRoundedRect(QRectF(-22, -31, 8, 16), 2, 2);
    }
    if (t >= burst && t < burst + 0.6) {
        p.setBrush(QColor(0xFF, 0xD0, 0x20));
        p.drawPolygon(StarBurst(QPointF(-20, -22), 7, 16, 7));
    }
    p.restore();
    if (t >= burst && t < pulled) {
        TextIn(p, QRectF(130, 96, 110, 24), "左前轮爆胎", Sans(16, true), QColor(0xFF, 0xE0, 0x40));
        // How the nose pulls: towards the burst side
        QPainterPath pull(pos + QPointF(0, -44));
        pull.quadTo(pos + QPointF(-2, -78), pos + QPointF(-40, -92));
        picto::Arrow(p, pull, 5, 12, 14, QColor(0xFF, 0x50, 0x40));
    }
    if (t >= aside - 0.3 && t < stopped && int(t * 4) % 2 == 0) // right indicator
        Blinkers(p, pos, heading, {QPointF(17, -33), QPointF(17, 33)});
    if (t >= stopped && int(t * 4) % 2 == 0) // hazard lights
        Blinkers(p, pos, heading, {QPointF(-17, -33), QPointF(17, -33), QPointF(-17, 33), QPointF(17, 33)});
    // The driver's hands on the wheel: jerked to the left by the burst, held and brought back
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawRoundedRect(QRectF(8, 10, 104, 118), 10, 10);
    p.save();
    p.translate(60, 62);
    p.rotate(wheel);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x30, 0x30, 0x34), 8));
    p.drawEllipse(QPointF(0, 0), 36, 36);
    p.setPen(QPen(QColor(0x30, 0x30, 0x34), 6));
    p.drawLine(QPointF(-34, 0), QPointF(34, 0));
    p.drawLine(QPointF(0, 0), QPointF(0, 34));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF2, 0xC8, 0xA0));
    p.drawEllipse(QPointF(-34, -8), 9, 11);
    p.drawEllipse(QPointF(34, -8), 9, 11);
    p.restore();
    TextIn(p, QRectF(8, 100, 104, 26), "双手握稳", Sans(14, true), Qt::white);
    TextIn(p, QRectF(8, 132, 104, 22), QString::number(int(std::lround(100 * speed))) + " km/h",
           Sans(14, true), Qt::white);
    Caption(p, t < burst     ? "高速行驶中"
               : t < pulled  ? "左前轮爆胎，车头向爆胎一侧（左）跑偏"
               : t < aside   ? "握稳方向盘保持直行，松抬油门，逐渐减速"
               : t < stopped ? "车速降低后轻踩制动，开右转向灯驶向路肩"
                             : "停在路肩，开启危险报警闪光灯");
}

void Movie5(QPainter& p, double t) {
    // Joining the expressway: from the ramp into the acceleration lane with the left indicator on,
    // speed up, let the car in the main lane pass, then move into the lane.
    p.fillRect(kFrame, QColor(0x8C, 0xB8, 0x70));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6E, 0x9E, 0x5A)); // central reserve
    p.drawRect(QRectF(0, 40, W, 38));
    p.setBrush(QColor(0xB8, 0xBC, 0xC2));
    p.drawRect(QRectF(0, 74, W, 4));
    p.setBrush(kRoad);
    p.drawRect(QRectF(0, 80, W, 140));                                                  // two main lanes
    p.drawPolygon(QPolygonF({{0, 220}, {330, 220}, {420, 220}, {330, 262}, {0, 262}})); // acceleration lane
    p.drawPolygon(QPolygonF({{0, 262}, {120, 262}, {60, 300}, {0, 300}}));              // the ramp joining it
    p.setBrush(kYellowLine);
    p.drawRect(QRectF(0, 82, W, 4)); // left edge line
    p.setBrush(kLine);
    for (double x = 0; x < W; x += 60)
        p.drawRect(QRectF(x, 148, 34, 4)); // lane line
    for (double x = 0; x < 330; x += 30)
        p.drawRect(QRectF(x, 218, 16, 4)); // dashed line between the main lane and the acceleration lane
    p.drawRect(QRectF(330, 218, W - 330, 4));
    p.drawRect(QRectF(0, 258, 110, 4));
    TextIn(p, QRectF(10, 232, 140, 24), "加速车道", Sans(14, true), Qt::white,
           Qt::AlignLeft | Qt::AlignVCenter);
    // The car in the right main lane keeps a steady, higher speed
    DrawCarTop(p, QPointF(-60 + 200 * t, 185), 90, 60, QColor(0x2F, 0x78, 0xD8));
    // Our car
    const double x = 30 + 40 * t + 12 * t * t;
    double y = 240, heading = 90;
    if (t < 0.8) {
        const double u = Ease(t / 0.8);
        y = 286 - 46 * u;
        heading = 60 + 30 * u;
    } else if (t >= 2.3) {
        const double u = (t - 2.3) / 1.0;
        y = 240 - 55 * Ease(u);
        heading = 90 - 14 * std::sin(M_PI * Clamp01(u));
    }
    const QPointF pos(x, y);
    DrawCarTop(p, pos, heading, 60, QColor(0xE0, 0x3A, 0x3A));
    if (int(t * 4) % 2 == 0 && t < 3.3) Blinkers(p, pos, heading, {QPointF(-15, -29), QPointF(-15, 29)});
    Caption(p, t < 1.0   ? "开启左转向灯，从匝道驶入加速车道"
               : t < 2.3 ? "在加速车道提高车速，观察主线来车"
                         : "不妨碍主线车辆，驶入行车道");
}

// A bicycle and its rider from above, riding towards heading (degrees, 0 up the picture).
void CyclistTop(QPainter& p, QPointF centre, double heading) {
    p.save();
    p.translate(centre);
    p.rotate(heading);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x22, 0x22, 0x26));
    p.drawRoundedRect(QRectF(-2.5, -17, 5, 34), 2, 2); // wheels and frame seen from above
    p.setBrush(QColor(0x3C, 0x8C, 0xD8));
    p.drawEllipse(QPointF(0, 2), 8, 6); // shoulders
    p.setBrush(QColor(0xF2, 0xC8, 0x30));
    p.drawEllipse(QPointF(0, 1), 4.5, 4.5); // helmet
    p.setPen(QPen(QColor(0x22, 0x22, 0x26), 2));
    p.drawLine(QPointF(-7, -9), QPointF(7, -9)); // handlebar
    p.restore();
}

void Movie6(QPainter& p, double t) {
    // Turning right at a crossroads: indicate, slow down, let the cyclist going straight on pass,
    // then turn.
    TopCrossroads(p, 110);
    const double cx = 240, laneX = cx + 27;
    // The cyclist rides straight on along the right edge of our approach
    CyclistTop(p, QPointF(cx + 48, 330 - 100 * t), 0);
    // Our car stops behind the stop line, waits for the cyclist, moves up and turns
    QPointF pos;
    double heading = 0;
    if (t < 1.4) {
        pos = QPointF(laneX, 340 - 78 * Ease(t / 1.4));
    } else if (t < 2.4) {
        pos = QPointF(laneX, 262);
    } else if (t < 2.9) {
        pos = QPointF(laneX, 262 - 42 * Ease((t - 2.4) / 0.5));
    } else {
        // A quarter circle to the right, ending in the lower (eastbound) lane of the cross road
        const double a = Ease((t - 2.9) / 0.9);
        const double r = 43, ang = qDegreesToRadians(90 * a);
        pos = QPointF(laneX + r - r * qCos(ang), 220 - r * qSin(ang));
        heading = 90 * a;
        if (t > 3.8) pos.rx() += (t - 3.8) * 120;
    }
    DrawCarTop(p, pos, heading, 62, QColor(0xE0, 0x3A, 0x3A), t >= 1.0 && t < 2.4);
    if (int(t * 4) % 2 == 0 && t < 3.8) Blinkers(p, pos, heading, {QPointF(15, -30), QPointF(15, 30)});
    Caption(p, t < 1.4   ? "右转弯前开启右转向灯，减速观察右侧"
               : t < 2.4 ? "让右侧直行的非机动车先行"
                         : "确认安全后再右转弯");
}

// A frame of the scene size on background, drawn smoothly by draw.
template <typename Draw> QImage Render(const QColor& background, Draw&& draw) {
    QImage img = NewCanvas(W, H, background);
    QPainter p(&img);
    Smooth(p);
    draw(p);
    p.end();
    return img;
}

struct SceneEntry {
    QColor background;
    void (*draw)(QPainter&);
};

} // namespace

QImage DrawScene(int number) {
    static const SceneEntry scenes[] = {
        {kGrass, Scene1},  {kGrass, Scene2},  {kGrass, Scene3},  {kGrass, Scene4},  {Qt::black, Scene5},
        {kGrass, Scene6},  {kGrass, Scene7},  {kGrass, Scene8},  {kGrass, Scene9},  {kGrass, Scene10},
        {kGrass, Scene11}, {kGrass, Scene12}, {kGrass, Scene13}, {kGrass, Scene14}, {kGrass, Scene15},
        {kGrass, Scene16}, {kGrass, Scene17}, {kGrass, Scene18}, {kGrass, Scene19}};
    if (number < 1 || number > int(std::size(scenes))) return {};
    const SceneEntry& s = scenes[number - 1];
    return Render(s.background, s.draw);
}

QImage DrawMovieFrame(int movie, int frame) {
    static void (*const movies[])(QPainter&, double) = {
        Movie1,
        Movie2,
        Movie3,
        Movie4,
        Movie5,
        Movie6,             // a01..a06, above
        MovieZebraCrossing, // a07.., MoviesTraffic.h
        MovieSchoolBus,
        MovieAmbulance,
        MovieRoundabout,
        MovieMountainRoad,
        MovieLevelCrossing,
    };
    MovieDraw draw = movie >= 1 && movie <= int(std::size(movies)) ? movies[movie - 1] : nullptr;
    if (!draw) draw = HazardMovie(movie); // a13..a19, MoviesHazard.h
    if (!draw) return {};                 // a gap: no movie
    const double t = double(frame) / kMovieFps;
    return Render(kGrass, [&](QPainter& p) { draw(p, t); });
}

} // namespace media
