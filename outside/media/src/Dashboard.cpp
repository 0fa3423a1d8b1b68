#include "Dashboard.h"

#include "Paint.h"

#include <QRadialGradient>
#include <QtMath>

namespace media {

namespace {

const QColor kPanel(0x16, 0x1A, 0x21);

QPointF OnCircle(QPointF c, double r, double degrees) {
    const double a = qDegreesToRadians(degrees);
    return {c.x() + r * qCos(a), c.y() - r * qSin(a)};
}

void Needle(QPainter& p, QPointF c, double length, double degrees, double width) {
    p.save();
    const QPointF tip = OnCircle(c, length, degrees);
    const QPointF back = OnCircle(c, length * 0.16, degrees + 180);
    const QPointF side1 = OnCircle(c, width, degrees + 90), side2 = OnCircle(c, width, degrees - 90);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0x55, 0x2E));
    p.drawPolygon(QPolygonF({tip, side1, back, side2}));
    QRadialGradient hub(c, width * 2.2);
    hub.setColorAt(0, QColor(0x70, 0x78, 0x84));
    hub.setColorAt(1, QColor(0x24, 0x28, 0x30));
    p.setBrush(hub);
    p.drawEllipse(c, width * 2.2, width * 2.2);
    p.restore();
}

// A half dial of the small gauges: from 180 degrees (low) to 0 degrees (high).
void HalfGauge(QPainter& p, QPointF c, double r, const QString& low, const QString& high, double value,
               bool redHigh, Light icon) {
    p.save();
    p.setPen(QPen(QColor(0xD8, 0xE2, 0xEE), 3, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    const QRectF arc(c.x() - r, c.y() - r, 2 * r, 2 * r);
    p.drawArc(arc, 0, 180 * 16);
    // The red zone at the end that means trouble: hot for the temperature, empty for the fuel.
    p.setPen(QPen(QColor(0xFF, 0x3B, 0x30), 5, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(arc, redHigh ? 0 : 145 * 16, 35 * 16);
    p.setPen(QPen(QColor(0xD8, 0xE2, 0xEE), 2.5));
    for (int i = 0; i <= 4; ++i) {
        const double deg = 180 - 45.0 * i;
        p.drawLine(OnCircle(c, r - 2, deg), OnCircle(c, r - (i % 2 ? 8 : 13), deg));
    }
    TextIn(p, QRectF(c.x() - r - 14, c.y() + 2, 30, 20), low, Sans(15, true), QColor(0xE8, 0xEE, 0xF6));
    TextIn(p, QRectF(c.x() + r - 16, c.y() + 2, 30, 20), high, Sans(15, true), QColor(0xE8, 0xEE, 0xF6));
    DrawLightSymbol(p, icon, QRectF(c.x() - 13, c.y() - r * 0.62, 26, 26), QColor(0xC8, 0xD2, 0xE0), kPanel);
    Needle(p, c, r - 6, 180 - 180 * value, 3.2);
    p.restore();
}

} // namespace

void DrawDial(QPainter& p, QPointF c, double r, double maxValue, double majorStep, int minorPerMajor,
              double labelDivisor, double redFrom, double value, const QString& caption,
              const QString& unit) {
    p.save();
    Smooth(p);
    QRadialGradient face(c, r);
    face.setColorAt(0, QColor(0x2A, 0x30, 0x3A));
    face.setColorAt(0.85, QColor(0x12, 0x15, 0x1B));
    face.setColorAt(1, QColor(0x0C, 0x0E, 0x12));
    p.setBrush(face);
    p.setPen(QPen(QColor(0x9A, 0xA6, 0xB6), 4));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(0x44, 0x4C, 0x58), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r - 7, r - 7);

    // The scale runs clockwise from 225 degrees (bottom left) to -45 degrees (bottom right).
    auto angleOf = [&](double v) { return 225.0 - 270.0 * v / maxValue; };
    if (redFrom > 0) {
        const QRectF arc(c.x() - (r - 14), c.y() - (r - 14), 2 * (r - 14), 2 * (r - 14));
        p.setPen(QPen(QColor(0xE8, 0x2C, 0x2C), 8, Qt::SolidLine, Qt::FlatCap));
        const double a0 = angleOf(maxValue), a1 = angleOf(redFrom);
        p.drawArc(arc, int(a0 * 16), int((a1 - a0) * 16));
    }
    const int steps = int(std::lround(maxValue / majorStep)) * minorPerMajor;
    for (int i = 0; i <= steps; ++i) {
        const double v = maxValue * i / steps;
        const bool major = i % minorPerMajor == 0;
        const bool red = redFrom > 0 && v >= redFrom;
        p.setPen(QPen(red ? QColor(0xFF, 0x50, 0x45) : QColor(0xEE, 0xF2, 0xF8), major ? 3.5 : 1.6));
        p.drawLine(OnCircle(c, r - 10, angleOf(v)), OnCircle(c, r - (major ? 26 : 18), angleOf(v)));
        if (major) {
            const QPointF at = OnCircle(c, r - 42, angleOf(v));
            TextIn(p, QRectF(at.x() - 22, at.y() - 12, 44, 24), QString::number(v / labelDivisor),
                   Sans(r * (maxValue / labelDivisor >= 100 ? 0.115 : 0.13), true),
                   red ? QColor(0xFF, 0x60, 0x55) : QColor(0xF2, 0xF5, 0xFA));
        }
    }
    TextIn(p, QRectF(c.x() - r, c.y() + r * 0.18, 2 * r, r * 0.2), unit, Sans(r * 0.1),
           QColor(0xA8, 0xB4, 0xC4));
    TextIn(p, QRectF(c.x() - r, c.y() + r * 0.42, 2 * r, r * 0.26), caption, Sans(r * 0.15, true),
           QColor(0xFF, 0xFF, 0xFF));
    Needle(p, c, r - 16, angleOf(value), 5);
    p.restore();
}

QImage DrawDashDiagram() {
    QImage img = NewCanvas(750, 1057, Qt::white);
    QPainter p(&img);
    Smooth(p);
    p.fillRect(img.rect(), Vertical(0, 1057, QColor(0xEE, 0xF5, 0xFF), QColor(0xFF, 0xFF, 0xFF)));

    // Title
    TextIn(p, QRectF(0, 18, 750, 44), "汽车仪表盘与指示灯图解", Serif(32, true), kDeepBlue);
    TextIn(p, QRectF(0, 62, 750, 24), "认识仪表，读懂指示灯，安全驾驶从这里开始", Sans(16),
           QColor(0x55, 0x66, 0x7A));

    // Instrument cluster
    const QRectF cluster(22, 100, 706, 380);
    p.setPen(QPen(QColor(0x8C, 0x98, 0xA8), 3));
    p.setBrush(Vertical(cluster.top(), cluster.bottom(), QColor(0x3A, 0x42, 0x4E), QColor(0x1A, 0x1E, 0x25)));
    p.drawRoundedRect(cluster, 60, 60);
    p.setPen(Qt::NoPen);
    p.setBrush(kPanel);
    p.drawRoundedRect(cluster.adjusted(10, 10, -10, -10), 52, 52);

    DrawDial(p, QPointF(180, 268), 128, 8000, 1000, 5, 1000, 6500, 2300, "转速表", "×1000 r/min");
    DrawDial(p, QPointF(570, 268), 128, 220, 20, 4, 1, 0, 62, "车速表", "km/h");
    HalfGauge(p, QPointF(375, 240), 54, "E", "F", 0.7, false, Light::Fuel);
    TextIn(p, QRectF(315, 264, 120, 22), "燃油表", Sans(15, true), Qt::white);
    HalfGauge(p, QPointF(375, 360), 54, "C", "H", 0.45, true, Light::Coolant);
    TextIn(p, QRectF(315, 384, 120, 22), "水温表", Sans(15, true), Qt::white);

    // Turn arrows above the middle, a row of lamps along the bottom edge.
    DrawLightSymbol(p, Light::Turn, QRectF(340, 128, 70, 44), kLampGreen, kPanel);
    const Light row[] = {Light::SeatBelt, Light::OilPressure, Light::Battery,  Light::ParkingBrake,
                         Light::Abs,      Light::Engine,      Light::HighBeam, Light::Airbag};
    const double rowLeft = 375 - 8 * 40 / 2.0;
    for (int i = 0; i < 8; ++i) {
        const LightInfo& info = InfoOf(row[i]);
        DrawLightSymbol(p, row[i], QRectF(rowLeft + i * 40 + 4, 432, 32, 32), info.colour, kPanel);
    }

    // Grid of lights with names
    TextIn(p, QRectF(30, 498, 690, 34), "常见警告灯与指示灯", Serif(24, true), kInk);
    p.setPen(QPen(kHouseBlue.darker(115), 2));
    p.drawLine(QPointF(60, 536), QPointF(690, 536));
    const auto& lights = AllLights();
    const double cellW = 140, cellH = 114, gridLeft = (750 - 5 * cellW) / 2, gridTop = 548;
    for (size_t i = 0; i < lights.size(); ++i) {
        const double x = gridLeft + double(i % 5) * cellW, y = gridTop + double(i / 5) * cellH;
        const QRectF tile(x + 36, y + 4, 68, 68);
        QRadialGradient glow(tile.center(), 46);
        glow.setColorAt(0, QColor(0x26, 0x2C, 0x36));
        glow.setColorAt(1, QColor(0x12, 0x15, 0x1B));
        p.setPen(QPen(QColor(0x9A, 0xA8, 0xBA), 1.5));
        p.setBrush(glow);
        p.drawRoundedRect(tile, 12, 12);
        DrawLightSymbol(p, lights[i].light, tile.adjusted(9, 9, -9, -9), lights[i].colour,
                        QColor(0x1C, 0x21, 0x29));
        TextIn(p, QRectF(x, y + 76, cellW, 26), lights[i].name, Sans(16, true), kInk);
    }

    // Colour legend
    const double ly = 1012;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    p.setPen(QPen(kHouseBlue.darker(110), 1.5));
    p.drawRoundedRect(QRectF(24, ly - 8, 702, 40), 10, 10);
    struct Item {
        QColor colour;
        QString text;
    };
    const Item items[] = {{kLampRed, "红色：危险警告，立即停车检查"},
                          {kLampAmber, "黄色：故障提示，尽快检修"},
                          {kLampGreen, "绿色/蓝色：工作状态指示"}};
    const double widths[] = {236, 196, 196};
    double lx = 44;
    for (int i = 0; i < 3; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(items[i].colour);
        p.drawEllipse(QPointF(lx + 8, ly + 12), 7, 7);
        TextIn(p, QRectF(lx + 22, ly, widths[i], 24), items[i].text, Sans(14.5), kInk,
               Qt::AlignLeft | Qt::AlignVCenter);
        lx += widths[i] + 14;
    }
    p.end();
    return img;
}

QImage DrawLightCard(Light light) {
    QImage img = NewCanvas(300, 200, kPanel);
    QPainter p(&img);
    Smooth(p);
    QRadialGradient bg(QPointF(150, 100), 190);
    bg.setColorAt(0, QColor(0x2C, 0x33, 0x3E));
    bg.setColorAt(1, QColor(0x0E, 0x11, 0x16));
    p.fillRect(img.rect(), bg);
    p.setPen(QPen(QColor(0x4A, 0x54, 0x62), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(8, 8, 284, 184), 18, 18);
    const LightInfo& info = InfoOf(light);
    QColor halo = info.colour;
    halo.setAlpha(70);
    p.fillRect(img.rect(), Glow(QPointF(150, 100), 95, halo));
    DrawLightSymbol(p, light, QRectF(85, 35, 130, 130), info.colour, QColor(0x22, 0x28, 0x31));
    p.end();
    return img;
}

} // namespace media
