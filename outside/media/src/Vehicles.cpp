#include "Vehicles.h"

#include "Paint.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace media {

namespace {

void MapBox(QPainter& p, const QRectF& box, double w, double h) {
    const double s = qMin(box.width() / w, box.height() / h);
    p.translate(box.center());
    p.scale(s, s);
    p.translate(-w / 2, -h / 2);
}

void Wheel(QPainter& p, QPointF c, double r) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x22, 0x26));
    p.drawEllipse(c, r, r);
    QRadialGradient rim(c, r * 0.6);
    rim.setColorAt(0, QColor(0xF0, 0xF2, 0xF5));
    rim.setColorAt(1, QColor(0x9A, 0xA0, 0xA8));
    p.setBrush(rim);
    p.drawEllipse(c, r * 0.55, r * 0.55);
    p.setBrush(QColor(0x55, 0x5A, 0x62));
    p.drawEllipse(c, r * 0.16, r * 0.16);
}

QBrush Glass() {
    QLinearGradient g(0, 0, 0, 1);
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0, QColor(0xCF, 0xE8, 0xFF));
    g.setColorAt(1, QColor(0x6F, 0x9C, 0xC8));
    return g;
}

QBrush Paint3D(const QColor& c) {
    QLinearGradient g(0, 0, 0, 1);
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0, c.lighter(135));
    g.setColorAt(0.5, c);
    g.setColorAt(1, c.darker(135));
    return g;
}

void Shadow(QPainter& p, QPointF c, double rx, double ry) {
    p.save();
    p.translate(c);
    p.scale(1, ry / rx);
    p.translate(-c);
    p.setPen(Qt::NoPen);
    p.setBrush(Glow(c, rx, QColor(0, 0, 0, 70)));
    p.drawEllipse(c, rx, rx);
    p.restore();
}

// Smooth drawing in a design space 100 units long at origin, turned by heading degrees; the caller
// saves and restores the painter.
void ToDesign(QPainter& p, QPointF origin, double heading, double length) {
    Smooth(p);
    p.translate(origin);
    p.rotate(heading);
    const double s = length / 100.0;
    p.scale(s, s);
}

// The outline of a car seen end-on, from behind or from the front (design: 100 wide, from y = -70 at
// the roof to 0 on the road); the two views differ only in these proportions.
struct EndView {
    double shoulderY; // where the flanks round into the shoulders
    double waistX;    // half-width at the bottom of the glass
    double roofX;     // half-width of the roof
    double roofY;     // the roof's curve at the middle
    double glassLowX; // the screen's bottom corners
    double glassLowY;
    double glassHighX; // the screen's top corners (at y = -63)
};

const EndView kRearView{-36, 38, 30, -72, 33, -45, 26};
const EndView kFrontView{-34, 36, 28, -71, 32, -46, 24};

// Shadow, tyres, painted shell and screen of a car seen end-on.
void EndShell(QPainter& p, const QColor& body, const EndView& v) {
    Shadow(p, QPointF(0, -2), 56, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1E, 0x20, 0x24));
    p.drawRoundedRect(QRectF(-44, -14, 16, 14), 3, 3);
    p.drawRoundedRect(QRectF(28, -14, 16, 14), 3, 3);
    QPainterPath shell;
    shell.moveTo(-48, -10);
    shell.lineTo(-48, v.shoulderY);
    shell.quadTo(-46, -42, -v.waistX, -44);
    shell.lineTo(-v.roofX, -66);
    shell.quadTo(0, v.roofY, v.roofX, -66);
    shell.lineTo(v.waistX, -44);
    shell.quadTo(46, -42, 48, v.shoulderY);
    shell.lineTo(48, -10);
    shell.closeSubpath();
    p.setPen(QPen(body.darker(170), 1.2));
    p.setBrush(Paint3D(body));
    p.drawPath(shell);
    QPainterPath win;
    win.moveTo(-v.glassLowX, v.glassLowY);
    win.lineTo(-v.glassHighX, -63);
    win.quadTo(0, -67, v.glassHighX, -63);
    win.lineTo(v.glassLowX, v.glassLowY);
    win.closeSubpath();
    p.setBrush(Glass());
    p.drawPath(win);
}

} // namespace

void DrawCarSide(QPainter& p, const QRectF& box, const QColor& body) {
    p.save();
    Smooth(p);
    MapBox(p, box, 200, 100);
    Shadow(p, QPointF(100, 86), 92, 8);
    QPainterPath shell;
    shell.moveTo(12, 72);
    shell.lineTo(10, 56);
    shell.quadTo(12, 48, 30, 46);
    shell.lineTo(58, 42);
    shell.quadTo(74, 22, 96, 20);
    shell.lineTo(128, 20);
    shell.quadTo(146, 22, 160, 42);
    shell.quadTo(186, 46, 190, 54);
    shell.lineTo(192, 70);
    shell.quadTo(190, 76, 184, 76);
    shell.lineTo(18, 76);
    shell.quadTo(12, 76, 12, 72);
    p.setPen(QPen(body.darker(160), 1.5));
    p.setBrush(Paint3D(body));
    p.drawPath(shell);
    QPainterPath win;
    win.moveTo(66, 43);
    win.quadTo(78, 27, 96, 26);
    win.lineTo(108, 26);
    win.lineTo(108, 43);
    win.closeSubpath();
    win.moveTo(114, 26);
    win.lineTo(127, 26);
    win.quadTo(141, 28, 152, 43);
    win.lineTo(114, 43);
    win.closeSubpath();
    p.setPen(QPen(QColor(0x30, 0x38, 0x44), 1.2));
    p.setBrush(Glass());
    p.drawPath(win);
    p.setPen(QPen(body.darker(150), 1.2));
    p.drawLine(QPointF(111, 44), QPointF(111, 72));
    p.drawLine(QPointF(62, 46), QPointF(62, 70));
    p.setBrush(QColor(0xFF, 0xF4, 0xC0));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(180, 50, 10, 6), 2, 2);
    p.setBrush(QColor(0xE0, 0x30, 0x30));
    p.drawRoundedRect(QRectF(10, 52, 6, 7), 2, 2);
    Wheel(p, QPointF(46, 76), 14);
    Wheel(p, QPointF(154, 76), 14);
    p.restore();
}

void DrawTruckSide(QPainter& p, const QRectF& box, const QColor& cab, const QColor& cargo) {
    p.save();
    Smooth(p);
    MapBox(p, box, 200, 100);
    Shadow(p, QPointF(100, 88), 96, 7);
    p.setPen(QPen(cargo.darker(160), 1.5));
    p.setBrush(Paint3D(cargo));
    p.drawRoundedRect(QRectF(6, 16, 128, 60), 3, 3);
    p.setPen(QPen(cargo.darker(130), 1));
    for (int i = 1; i < 6; ++i)
        p.drawLine(QPointF(6 + i * 128.0 / 6, 20), QPointF(6 + i * 128.0 / 6, 72));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3A, 0x3E, 0x46));
    p.drawRect(QRectF(6, 76, 180, 6));
    QPainterPath c;
    c.moveTo(138, 80);
    c.lineTo(138, 22);
    c.quadTo(138, 16, 146, 16);
    c.lineTo(170, 16);
    c.quadTo(180, 16, 184, 30);
    c.lineTo(192, 52);
    c.lineTo(194, 80);
    c.closeSubpath();
    p.setPen(QPen(cab.darker(160), 1.5));
    p.setBrush(Paint3D(cab));
    p.drawPath(c);
    QPainterPath w;
    w.moveTo(150, 24);
    w.lineTo(172, 24);
    w.quadTo(178, 24, 181, 32);
    w.lineTo(187, 48);
    w.lineTo(150, 48);
    w.closeSubpath();
    p.setPen(QPen(QColor(0x30, 0x38, 0x44), 1.2));
    p.setBrush(Glass());
    p.drawPath(w);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xF4, 0xC0));
    p.drawRect(QRectF(189, 62, 6, 6));
    Wheel(p, QPointF(30, 82), 12);
    Wheel(p, QPointF(58, 82), 12);
    Wheel(p, QPointF(166, 82), 12);
    p.restore();
}

void DrawBusSide(QPainter& p, const QRectF& box, const QColor& body) {
    p.save();
    Smooth(p);
    MapBox(p, box, 200, 100);
    Shadow(p, QPointF(100, 88), 96, 7);
    p.setPen(QPen(body.darker(160), 1.5));
    p.setBrush(Paint3D(body));
    p.drawRoundedRect(QRectF(6, 14, 188, 68), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xFF, 0xFF, 200));
    p.drawRect(QRectF(6, 58, 188, 6));
    p.setPen(QPen(QColor(0x30, 0x38, 0x44), 1.2));
    p.setBrush(Glass());
    for (int i = 0; i < 6; ++i)
        p.drawRoundedRect(QRectF(14 + i * 25, 22, 21, 26), 3, 3);
    p.drawRoundedRect(QRectF(166, 22, 24, 30), 3, 3); // windscreen side
    p.setBrush(QColor(0x7A, 0xA4, 0xCC));
    p.drawRoundedRect(QRectF(166, 54, 16, 26), 2, 2); // door
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xF4, 0xC0));
    p.drawRect(QRectF(189, 66, 5, 7));
    Wheel(p, QPointF(40, 82), 13);
    Wheel(p, QPointF(150, 82), 13);
    p.restore();
}

void DrawCarTop(QPainter& p, QPointF centre, double heading, double length, const QColor& body, bool brake,
                bool head) {
    p.save();
    ToDesign(p, centre, heading, length);
    // Design: 100 long (y from -50 front to 50 back), 48 wide.
    if (head) {
        p.setPen(Qt::NoPen);
        p.setBrush(Glow(QPointF(0, -95), 60, QColor(0xFF, 0xF6, 0xC8, 150)));
        p.drawPolygon(QPolygonF({{-20, -48}, {20, -48}, {48, -150}, {-48, -150}}));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(QRectF(-22, -48, 48, 102), 14, 14);
    p.setPen(QPen(body.darker(170), 1.5));
    QLinearGradient g(-24, 0, 24, 0);
    g.setColorAt(0, body.darker(125));
    g.setColorAt(0.5, body.lighter(125));
    g.setColorAt(1, body.darker(125));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(-24, -50, 48, 100), 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2A, 0x3E, 0x55));
    QPainterPath ws;
    ws.moveTo(-19, -20);
    ws.quadTo(0, -28, 19, -20);
    ws.lineTo(16, -8);
    ws.lineTo(-16, -8);
    ws.closeSubpath();
    p.drawPath(ws);
    QPainterPath rw;
    rw.moveTo(-17, 30);
    rw.lineTo(17, 30);
    rw.quadTo(0, 38, -17, 30);
    p.drawPath(rw);
    p.setBrush(body.lighter(110));
    p.drawRoundedRect(QRectF(-16, -8, 32, 36), 6, 6);
    p.setBrush(QColor(0xFF, 0xF4, 0xC0));
    p.drawEllipse(QPointF(-15, -47), 5, 3);
    p.drawEllipse(QPointF(15, -47), 5, 3);
    p.setBrush(brake ? QColor(0xFF, 0x20, 0x20) : QColor(0xA0, 0x20, 0x20));
    p.drawRect(QRectF(-21, 46, 9, 4));
    p.drawRect(QRectF(12, 46, 9, 4));
    if (brake) {
        p.setBrush(Glow(QPointF(0, 54), 30, QColor(0xFF, 0x30, 0x30, 110)));
        p.drawEllipse(QPointF(0, 54), 30, 14);
    }
    p.restore();
}

void DrawTruckTop(QPainter& p, QPointF centre, double heading, double length, const QColor& cab,
                  const QColor& cargo) {
    p.save();
    ToDesign(p, centre, heading, length);
    p.setPen(QPen(cargo.darker(160), 1.5));
    p.setBrush(cargo);
    p.drawRect(QRectF(-17, -26, 34, 76));
    p.setPen(QPen(cargo.darker(125), 1));
    for (int i = 1; i < 5; ++i)
        p.drawLine(QPointF(-17, -26 + i * 15.2), QPointF(17, -26 + i * 15.2));
    p.setPen(QPen(cab.darker(160), 1.5));
    p.setBrush(cab);
    p.drawRoundedRect(QRectF(-16, -50, 32, 22), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2A, 0x3E, 0x55));
    p.drawRect(QRectF(-13, -46, 26, 6));
    p.restore();
}

void DrawCarRear(QPainter& p, QPointF base, double width, const QColor& body, bool brake) {
    p.save();
    ToDesign(p, base, 0, width);
    EndShell(p, body, kRearView);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF2, 0xF2, 0xEE));
    p.drawRect(QRectF(-12, -28, 24, 8));
    const QColor lamp = brake ? QColor(0xFF, 0x22, 0x22) : QColor(0xB0, 0x22, 0x22);
    p.setBrush(lamp);
    p.drawRoundedRect(QRectF(-46, -38, 16, 9), 2, 2);
    p.drawRoundedRect(QRectF(30, -38, 16, 9), 2, 2);
    if (brake) {
        for (double x : {-38.0, 38.0}) {
            p.setBrush(Glow(QPointF(x, -33), 22, QColor(0xFF, 0x40, 0x30, 150)));
            p.drawEllipse(QPointF(x, -33), 22, 22);
        }
    }
    p.restore();
}

void DrawCarFront(QPainter& p, QPointF base, double width, const QColor& body, bool head) {
    p.save();
    ToDesign(p, base, 0, width);
    EndShell(p, body, kFrontView);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x34, 0x3A));
    p.drawRoundedRect(QRectF(-20, -32, 40, 12), 3, 3);
    p.setBrush(head ? QColor(0xFF, 0xFF, 0xE8) : QColor(0xE8, 0xEC, 0xF0));
    p.drawRoundedRect(QRectF(-46, -36, 18, 9), 3, 3);
    p.drawRoundedRect(QRectF(28, -36, 18, 9), 3, 3);
    if (head) {
        for (double x : {-37.0, 37.0}) {
            QRadialGradient glow = Glow(QPointF(x, -31), 46, QColor(0xFF, 0xFF, 0xF0, 230));
            glow.setColorAt(0.3, QColor(0xFF, 0xFA, 0xD0, 120));
            p.setBrush(glow);
            p.drawEllipse(QPointF(x, -31), 46, 46);
        }
    }
    p.restore();
}

} // namespace media
