#include "Markings.h"

#include "Paint.h"

#include <QPainterPath>
#include <functional>
#include <utility>
#include <vector>

namespace media {

namespace {

const QColor kTarmac(0x4A, 0x4E, 0x55);
const QColor kPaint(0xFF, 0xFF, 0xFF);
const QColor kPaintYellow(0xFF, 0xC4, 0x1E);
const QRectF kRoad(6, 6, 228, 228);

void Tarmac(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kTarmac);
    p.drawRoundedRect(kRoad, 10, 10);
}

// A vertical dashed line at x from y0 to y1 (dash, gap in pixels), width w.
void DashedV(QPainter& p, double x, double y0, double y1, double dash, double gap, double w,
             const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (double y = y0; y < y1; y += dash + gap)
        p.drawRect(QRectF(x - w / 2, y, w, std::min(dash, y1 - y)));
}

void SolidV(QPainter& p, double x, double y0, double y1, double w, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRectF(x - w / 2, y0, w, y1 - y0));
}

// A lane arrow painted on the road, pointing up the picture; kind -1 left turn, 0 straight.
void RoadArrow(QPainter& p, double x, double bottom, int kind) {
    QPainterPath path({x, bottom});
    if (kind == 0) {
        path.lineTo(x, bottom - 70);
    } else {
        path.lineTo(x, bottom - 40);
        path.cubicTo(x, bottom - 62, x + kind * 14, bottom - 66, x + kind * 22, bottom - 68);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kPaint, 7, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(path);
    // Head at the end of the path, along its last tangent
    const QPointF tip = path.pointAtPercent(1.0);
    const double angle = path.angleAtPercent(1.0); // degrees, counter-clockwise from +x
    p.save();
    p.translate(tip);
    p.rotate(-angle);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaint);
    p.drawPolygon(QPolygonF({{14, 0}, {-8, -11}, {-8, 11}}));
    p.restore();
}

struct Marking {
    QString name, caption;
    std::function<void(QPainter&)> draw;
};

const std::vector<Marking>& Table() {
    static const std::vector<Marking> markings = {
        {"g09", "导流线",
         [](QPainter& p) {
             // A road splitting in two: the gore between the branches is hatched with white
             // diagonal stripes inside a white border; vehicles must not drive over it.
             Tarmac(p);
             SolidV(p, 22, 6, 234, 5, kPaint);
             SolidV(p, 218, 6, 234, 5, kPaint);
             const QPolygonF gore({{120, 196}, {150, 92}, {90, 92}});
             QPainterPath area;
             area.addPolygon(gore);
             area.closeSubpath();
             p.save();
             p.setClipPath(area);
             p.setPen(QPen(kPaint, 6));
             for (double y = 60; y < 300; y += 18)
                 p.drawLine(QPointF(60, y), QPointF(180, y - 60));
             p.restore();
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kPaint, 5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
             p.drawPolygon(gore);
             // The two branches continue up the picture
             SolidV(p, 90, 6, 92, 5, kPaint);
             SolidV(p, 150, 6, 92, 5, kPaint);
             DashedV(p, 120, 200, 234, 20, 16, 4, kPaint);
             RoadArrow(p, 56, 84, 0);
             RoadArrow(p, 184, 84, 0);
         }},
        {"g10", "车行道横向减速标线",
         [](QPainter& p) {
             // Groups of white transverse dashed lines across the carriageway
             Tarmac(p);
             SolidV(p, 22, 6, 234, 5, kPaint);
             SolidV(p, 218, 6, 234, 5, kPaint);
             DashedV(p, 120, 10, 234, 24, 18, 4, kPaint);
             p.setPen(Qt::NoPen);
             p.setBrush(kPaint);
             for (double y0 : {40.0, 110.0, 180.0})
                 for (int k = 0; k < 3; ++k)
                     for (double x = 30; x < 212; x += 26)
                         p.drawRect(QRectF(x, y0 + k * 12, 16, 6));
         }},
        {"g11", "停车让行线",
         [](QPainter& p) {
             // Two parallel white solid lines across the approach, the word 停 before them
             Tarmac(p);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0x7A, 0x7E, 0x86));
             p.drawRect(QRectF(6, 6, 228, 56)); // the major road crossing at the top
             SolidV(p, 22, 62, 234, 5, kPaint);
             SolidV(p, 218, 62, 234, 5, kPaint);
             SolidV(p, 120, 62, 234, 5, kPaintYellow);
             p.setBrush(kPaint);
             p.drawRect(QRectF(124, 72, 92, 7));
             p.drawRect(QRectF(124, 86, 92, 7));
             p.save();
             p.translate(170, 160);
             p.scale(1.0, 1.7); // road lettering is drawn long in the direction of travel
             TextIn(p, QRectF(-40, -34, 80, 68), "停", Sans(60, true), kPaint);
             p.restore();
         }},
        {"g12", "减速让行线",
         [](QPainter& p) {
             // Two parallel white dashed lines across the approach, a white inverted triangle before them
             Tarmac(p);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0x7A, 0x7E, 0x86));
             p.drawRect(QRectF(6, 6, 228, 56));
             SolidV(p, 22, 62, 234, 5, kPaint);
             SolidV(p, 218, 62, 234, 5, kPaint);
             SolidV(p, 120, 62, 234, 5, kPaintYellow);
             p.setBrush(kPaint);
             for (double x = 124; x < 214; x += 18) {
                 p.drawRect(QRectF(x, 72, 11, 6));
                 p.drawRect(QRectF(x, 86, 11, 6));
             }
             const QPolygonF outer({{140, 112}, {200, 112}, {170, 222}});
             const QPolygonF inner({{152, 120}, {188, 120}, {170, 190}});
             QPainterPath tri;
             tri.addPolygon(outer);
             tri.closeSubpath();
             QPainterPath hole;
             hole.addPolygon(inner);
             hole.closeSubpath();
             p.drawPath(tri.subtracted(hole));
         }},
        {"g13", "可变导向车道线",
         [](QPainter& p) {
             // Three approach lanes at a junction: the middle lane is bounded by white zigzag lines;
             // its direction is given by the sign or lane signal of the period.
             Tarmac(p);
             SolidV(p, 22, 6, 234, 5, kPaint);
             SolidV(p, 218, 6, 234, 5, kPaint);
             p.setPen(QPen(kPaint, 5));
             p.drawLine(QPointF(22, 12), QPointF(218, 12)); // stop line
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kPaint, 4, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
             for (double x : {86.0, 154.0}) {
                 QPolygonF zig;
                 for (int i = 0; i <= 14; ++i)
                     zig << QPointF(x + (i % 2 ? 7 : -7), 16 + i * 15.6);
                 p.drawPolyline(zig);
             }
             RoadArrow(p, 54, 200, -1);
             RoadArrow(p, 186, 200, 0);
         }},
        {"g14", "潮汐车道线",
         [](QPainter& p) {
             // A carriageway of four equal lanes: two for the traffic coming down the picture, one
             // going up, and between them the tidal lane, bounded on both sides by double yellow
             // dashed lines and left without an arrow, as its direction changes with the time of day.
             Tarmac(p);
             SolidV(p, 22, 6, 234, 5, kPaint);
             SolidV(p, 218, 6, 234, 5, kPaint);
             DashedV(p, 65, 10, 234, 24, 18, 4, kPaint);
             for (double x : {108.0, 120.0, 163.0, 175.0})
                 DashedV(p, x, 10, 234, 24, 18, 5, kPaintYellow);
             for (double x : {43.5, 86.5}) {
                 p.save();
                 p.translate(x, 76);
                 p.rotate(180);
                 RoadArrow(p, 0, 42, 0);
                 p.restore();
             }
             RoadArrow(p, 196.5, 214, 0);
         }},
        {"g15", "网状线",
         [](QPainter& p) {
             // Yellow criss-cross lines inside a yellow border: no stopping for any reason
             Tarmac(p);
             const QRectF box(30, 50, 180, 140);
             p.save();
             p.setClipRect(box);
             p.setPen(QPen(kPaintYellow, 4));
             for (double d = -200; d < 400; d += 28) {
                 p.drawLine(QPointF(box.left() + d, box.top()), QPointF(box.left() + d + 140, box.bottom()));
                 p.drawLine(QPointF(box.left() + d, box.bottom()), QPointF(box.left() + d + 140, box.top()));
             }
             p.restore();
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kPaintYellow, 6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
             p.drawRect(box);
             TextIn(p, QRectF(30, 198, 180, 30), "出入口", Sans(16, true), QColor(0xE0, 0xE0, 0xE0));
         }},
        {"g18", "人行横道预告标示",
         [](QPainter& p) {
             // White diamonds in the middle of each lane, drawn long along the direction of travel:
             // a crossing lies ahead. Two lanes of one direction, the centre line on the left.
             Tarmac(p);
             SolidV(p, 22, 6, 234, 5, kPaintYellow);
             SolidV(p, 30, 6, 234, 5, kPaintYellow);
             DashedV(p, 126, 10, 234, 30, 22, 4, kPaint);
             SolidV(p, 222, 6, 234, 5, kPaint);
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kPaint, 6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
             for (double x : {78.0, 174.0})
                 for (double y : {62.0, 176.0})
                     p.drawPolygon(QPolygonF({{x, y - 42}, {x + 20, y}, {x, y + 42}, {x - 20, y}}));
         }},
        {"g19", "左弯待转区线",
         [](QPainter& p) {
             // The left-turn lane's waiting area runs on past the stop line into the junction, between
             // two white dashed lines, closed by a dashed stop line at its head.
             Tarmac(p);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0x56, 0x5A, 0x62));
             p.drawRect(QRectF(6, 6, 228, 130)); // the junction
             SolidV(p, 14, 140, 234, 4, kPaintYellow);
             SolidV(p, 21, 140, 234, 4, kPaintYellow);
             SolidV(p, 96, 140, 234, 4, kPaint);
             SolidV(p, 160, 140, 234, 4, kPaint);
             SolidV(p, 224, 140, 234, 4, kPaint);
             p.setBrush(kPaint);
             p.drawRect(QRectF(23, 136, 203, 6)); // the stop line
             p.setBrush(Qt::NoBrush);
             QPen dashed(kPaint, 4, Qt::CustomDashLine, Qt::FlatCap);
             dashed.setDashPattern({4, 3});
             p.setPen(dashed);
             QPainterPath left({23, 136});
             left.quadTo(24, 80, 16, 34);
             QPainterPath right({96, 136});
             right.quadTo(98, 90, 84, 42);
             p.drawPath(left);
             p.drawPath(right);
             p.drawLine(QPointF(16, 34), QPointF(84, 42)); // the dashed stop line at its head
             for (const auto& [x, kind] : {std::pair{62.0, -1}, std::pair{128.0, 0}, std::pair{192.0, 0}}) {
                 p.save();
                 p.translate(x, 228);
                 p.scale(0.75, 0.75);
                 RoadArrow(p, 0, 0, kind);
                 p.restore();
             }
         }},
    };
    return markings;
}

const Marking* Find(const QString& name) {
    for (const Marking& m : Table())
        if (m.name.compare(name, Qt::CaseInsensitive) == 0) return &m;
    return nullptr;
}

} // namespace

QStringList MarkingNames() {
    QStringList names;
    for (const Marking& m : Table())
        names << m.name;
    return names;
}

QString MarkingCaption(const QString& name) {
    const Marking* m = Find(name);
    return m ? m->caption : QString();
}

QImage DrawMarking(const QString& name) {
    const Marking* m = Find(name);
    if (!m) return {};
    QImage img = NewCanvas(240, 240, Qt::white);
    QPainter p(&img);
    Smooth(p);
    m->draw(p);
    p.end();
    return img;
}

} // namespace media
