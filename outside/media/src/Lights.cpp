#include "Lights.h"

#include "Paint.h"

#include <QPainterPath>
#include <initializer_list>

namespace media {

const std::vector<LightInfo>& AllLights() {
    static const std::vector<LightInfo> lights = {
        {Light::SeatBelt, "安全带未系", kLampRed},     {Light::OilPressure, "机油压力", kLampRed},
        {Light::Coolant, "冷却液温度", kLampRed},      {Light::ParkingBrake, "驻车制动", kLampRed},
        {Light::BrakeFault, "制动系统故障", kLampRed}, {Light::Battery, "充电系统", kLampRed},
        {Light::Airbag, "安全气囊", kLampRed},         {Light::DoorOpen, "车门未关", kLampRed},
        {Light::Hazard, "危险报警闪光灯", kLampRed},   {Light::Fuel, "燃油不足", kLampAmber},
        {Light::Abs, "ABS故障", kLampAmber},           {Light::Engine, "发动机故障", kLampAmber},
        {Light::TyrePressure, "胎压报警", kLampAmber}, {Light::Steering, "转向助力故障", kLampAmber},
        {Light::RearFog, "后雾灯", kLampAmber},        {Light::HighBeam, "远光灯", kLampBlue},
        {Light::LowBeam, "近光灯", kLampGreen},        {Light::FrontFog, "前雾灯", kLampGreen},
        {Light::Position, "示廓灯", kLampGreen},       {Light::Turn, "转向指示", kLampGreen},
    };
    return lights;
}

const LightInfo& InfoOf(Light light) {
    for (const auto& info : AllLights())
        if (info.light == light) return info;
    return AllLights().front();
}

namespace {

// A lamp body: flat lens side at x = flatX from top to bottom, the dome bulging towards the other side.
QPainterPath Lamp(double flatX, bool domeRight, double top = 28, double bottom = 72, double bulge = 40) {
    const double d = domeRight ? 1 : -1;
    QPainterPath path;
    path.moveTo(flatX, top);
    path.cubicTo(flatX + d * bulge, top, flatX + d * bulge, bottom, flatX, bottom);
    path.closeSubpath();
    return path;
}

// A headlamp and its beam: a ray at each height in ys from x0 to x1, falling by drop on the way.
void LampAndRays(QPainter& p, const QColor& c, double flatX, bool domeRight, std::initializer_list<double> ys,
                 double x0, double x1, double drop) {
    p.drawPath(Lamp(flatX, domeRight));
    p.setPen(RoundPen(c, 5));
    for (double y : ys)
        p.drawLine(QPointF(x0, y), QPointF(x1, y + drop));
}

QPainterPath WavyVertical(double x, double top, double bottom) {
    QPainterPath path;
    path.moveTo(x, top);
    const double step = (bottom - top) / 4;
    for (int i = 0; i < 4; ++i) {
        const double y = top + i * step;
        path.cubicTo(x + (i % 2 ? -7 : 7), y + step / 3, x + (i % 2 ? -7 : 7), y + 2 * step / 3, x, y + step);
    }
    return path;
}

void CircleWithArcs(QPainter& p, const QColor& c) {
    p.setPen(RoundPen(c, 6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(50, 50), 26, 26);
    const QRectF outer(12, 12, 76, 76);
    p.drawArc(outer, 135 * 16, 90 * 16);
    p.drawArc(outer, -45 * 16, 90 * 16);
}

void Glyph(QPainter& p, const QString& text, double size, const QColor& c) {
    TextIn(p, QRectF(0, 0, 100, 100), text, Sans(size, true), c);
}

} // namespace

void DrawLightSymbol(QPainter& p, Light light, const QRectF& box, const QColor& c, const QColor& bg) {
    p.save();
    Smooth(p);
    MapUnitBox(p, box);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    switch (light) {
    case Light::SeatBelt: {
        p.drawEllipse(QPointF(50, 18), 10, 10);
        QPainterPath body;
        body.moveTo(33, 34);
        body.quadTo(50, 29, 67, 34);
        body.lineTo(70, 62);
        body.lineTo(63, 74);
        body.lineTo(37, 74);
        body.lineTo(30, 62);
        body.closeSubpath();
        p.drawPath(body);
        p.setPen(RoundPen(c, 8));
        p.drawLine(QPointF(31, 40), QPointF(22, 66));
        p.drawLine(QPointF(69, 40), QPointF(78, 66));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(36, 76, 28, 14), 3, 3);
        p.setPen(RoundPen(bg, 6));
        p.drawLine(QPointF(64, 33), QPointF(40, 70));
        p.drawLine(QPointF(34, 70), QPointF(66, 70));
        p.setPen(RoundPen(c, 4));
        p.drawLine(QPointF(64, 33), QPointF(70, 24));
        break;
    }
    case Light::OilPressure: {
        p.drawPolygon(QPolygonF({{24, 50}, {58, 50}, {70, 58}, {70, 74}, {24, 74}}));
        p.drawRect(QRectF(37, 42, 10, 8));
        p.drawPolygon(QPolygonF({{64, 56}, {90, 44}, {92, 49}, {70, 65}}));
        QPainterPath drop;
        drop.moveTo(89, 54);
        drop.cubicTo(93, 62, 95, 68, 89, 70);
        drop.cubicTo(83, 68, 85, 62, 89, 54);
        p.drawPath(drop);
        p.setPen(RoundPen(c, 4));
        p.drawLine(QPointF(31, 41), QPointF(53, 41));
        p.setPen(RoundPen(c, 5));
        p.setBrush(Qt::NoBrush);
        QPainterPath handle;
        handle.moveTo(24, 54);
        handle.lineTo(11, 50);
        handle.lineTo(11, 62);
        handle.lineTo(24, 69);
        p.drawPath(handle);
        break;
    }
    case Light::Coolant: {
        p.drawRoundedRect(QRectF(45, 10, 10, 56), 5, 5);
        p.drawEllipse(QPointF(50, 66), 10, 10);
        p.setPen(RoundPen(c, 4));
        for (double y : {20.0, 32.0, 44.0})
            p.drawLine(QPointF(59, y), QPointF(70, y));
        p.setPen(RoundPen(c, 5));
        p.setBrush(Qt::NoBrush);
        for (double y : {84.0, 94.0})
            p.drawPath(Waves({12, y}, 4, 19, 6, 6));
        break;
    }
    case Light::ParkingBrake:
        CircleWithArcs(p, c);
        Glyph(p, "P", 34, c);
        break;
    case Light::BrakeFault:
        CircleWithArcs(p, c);
        Glyph(p, "!", 36, c);
        break;
    case Light::Abs:
        CircleWithArcs(p, c);
        Glyph(p, "ABS", 17, c);
        break;
    case Light::Fuel: {
        p.drawRoundedRect(QRectF(24, 16, 34, 64), 4, 4);
        p.drawRect(QRectF(18, 80, 46, 8));
        p.setBrush(bg);
        p.drawRect(QRectF(30, 23, 22, 17));
        p.setBrush(Qt::NoBrush);
        p.setPen(RoundPen(c, 5));
        QPainterPath hose;
        hose.moveTo(58, 34);
        hose.lineTo(68, 34);
        hose.lineTo(76, 44);
        hose.lineTo(76, 68);
        hose.quadTo(76, 75, 80.5, 75);
        hose.quadTo(85, 75, 85, 68);
        hose.lineTo(85, 36);
        hose.lineTo(78, 26);
        p.drawPath(hose);
        break;
    }
    case Light::HighBeam:
        LampAndRays(p, c, 52, true, {32, 41, 50, 59, 68}, 14, 44, 0);
        break;
    case Light::LowBeam:
        LampAndRays(p, c, 52, true, {32, 41, 50, 59, 68}, 44, 16, 10);
        break;
    case Light::FrontFog:
        LampAndRays(p, c, 54, true, {34, 50, 66}, 46, 12, 8);
        p.setBrush(Qt::NoBrush);
        p.drawPath(WavyVertical(29, 20, 86));
        break;
    case Light::RearFog:
        LampAndRays(p, c, 46, false, {34, 50, 66}, 54, 88, 0);
        p.setBrush(Qt::NoBrush);
        p.drawPath(WavyVertical(71, 20, 86));
        break;
    case Light::Turn: {
        const QPolygonF left({{4, 50}, {26, 30}, {26, 41}, {44, 41}, {44, 59}, {26, 59}, {26, 70}});
        p.drawPolygon(left);
        QPolygonF right;
        for (QPointF pt : left)
            right << QPointF(100 - pt.x(), pt.y());
        p.drawPolygon(right);
        break;
    }
    case Light::DoorOpen: {
        p.drawRoundedRect(QRectF(36, 10, 28, 80), 10, 10);
        p.setBrush(bg);
        p.drawRoundedRect(QRectF(40, 26, 20, 12), 3, 3);
        p.drawRoundedRect(QRectF(41, 70, 18, 8), 3, 3);
        p.setPen(RoundPen(c, 6));
        p.drawLine(QPointF(36, 40), QPointF(17, 56));
        p.drawLine(QPointF(64, 40), QPointF(83, 56));
        break;
    }
    case Light::Battery: {
        p.drawRect(QRectF(23, 22, 14, 9));
        p.drawRect(QRectF(63, 22, 14, 9));
        p.setPen(RoundPen(c, 6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(14, 32, 72, 48), 4, 4);
        p.setPen(RoundPen(c, 5));
        p.drawLine(QPointF(24, 54), QPointF(38, 54));
        p.drawLine(QPointF(62, 54), QPointF(76, 54));
        p.drawLine(QPointF(69, 47), QPointF(69, 61));
        break;
    }
    case Light::Engine: {
        p.setPen(RoundPen(c, 6));
        p.setBrush(Qt::NoBrush);
        QPainterPath e;
        e.moveTo(26, 38);
        e.lineTo(38, 38);
        e.lineTo(38, 31);
        e.lineTo(30, 31);
        e.moveTo(30, 25);
        e.lineTo(56, 25);
        e.moveTo(47, 31);
        e.lineTo(47, 38);
        e.lineTo(66, 38);
        e.lineTo(72, 46);
        e.lineTo(80, 46);
        e.lineTo(80, 37);
        e.lineTo(88, 37);
        e.lineTo(88, 73);
        e.lineTo(80, 73);
        e.lineTo(80, 63);
        e.lineTo(72, 63);
        e.lineTo(64, 75);
        e.lineTo(35, 75);
        e.lineTo(26, 65);
        e.closeSubpath();
        e.moveTo(26, 51);
        e.lineTo(13, 51);
        e.moveTo(13, 41);
        e.lineTo(13, 63);
        e.moveTo(43, 25);
        e.lineTo(43, 31);
        p.drawPath(e);
        break;
    }
    case Light::Airbag: {
        p.drawEllipse(QPointF(33, 18), 9, 9);
        p.setPen(RoundPen(c, 10));
        p.drawLine(QPointF(30, 34), QPointF(33, 62));
        p.drawLine(QPointF(34, 66), QPointF(58, 68));
        p.drawLine(QPointF(60, 70), QPointF(63, 90));
        p.setPen(RoundPen(c, 6));
        p.drawLine(QPointF(33, 42), QPointF(50, 54));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(68, 34), 17, 17);
        p.setPen(RoundPen(c, 5));
        p.drawLine(QPointF(18, 30), QPointF(20, 92));
        break;
    }
    case Light::TyrePressure: {
        p.setPen(RoundPen(c, 6));
        p.setBrush(Qt::NoBrush);
        QPainterPath t;
        t.moveTo(27, 20);
        t.cubicTo(13, 38, 14, 64, 27, 78);
        t.lineTo(73, 78);
        t.cubicTo(86, 64, 87, 38, 73, 20);
        p.drawPath(t);
        p.setPen(RoundPen(c, 5));
        for (double x : {33.0, 44.0, 56.0, 67.0})
            p.drawLine(QPointF(x, 78), QPointF(x, 87));
        p.setPen(RoundPen(c, 8));
        p.drawLine(QPointF(50, 32), QPointF(50, 55));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(50, 66), 4.5, 4.5);
        break;
    }
    case Light::Position: {
        p.drawPath(Lamp(44, false, 34, 66, 18));
        p.drawPath(Lamp(56, true, 34, 66, 18));
        p.setPen(RoundPen(c, 5));
        p.drawLine(QPointF(24, 36), QPointF(12, 28));
        p.drawLine(QPointF(21, 50), QPointF(7, 50));
        p.drawLine(QPointF(24, 64), QPointF(12, 72));
        p.drawLine(QPointF(76, 36), QPointF(88, 28));
        p.drawLine(QPointF(79, 50), QPointF(93, 50));
        p.drawLine(QPointF(76, 64), QPointF(88, 72));
        break;
    }
    case Light::Hazard:
        p.setBrush(Qt::NoBrush);
        p.setPen(RoundPen(c, 7));
        p.drawPath(RoundedTriangle(QPointF(50, 56), 80, 4));
        p.setPen(RoundPen(c, 6));
        p.drawPath(RoundedTriangle(QPointF(50, 56), 36, 2));
        break;
    case Light::Steering: {
        p.setBrush(Qt::NoBrush);
        p.setPen(RoundPen(c, 7));
        p.drawEllipse(QPointF(42, 52), 28, 28);
        p.setPen(RoundPen(c, 6));
        p.drawLine(QPointF(16, 50), QPointF(68, 50));
        p.drawLine(QPointF(42, 56), QPointF(42, 80));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(42, 52), 8, 8);
        p.setPen(RoundPen(c, 7));
        p.drawLine(QPointF(86, 24), QPointF(86, 54));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(86, 67), 4.5, 4.5);
        break;
    }
    }
    p.restore();
}

} // namespace media
