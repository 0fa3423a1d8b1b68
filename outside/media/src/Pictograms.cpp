#include "Pictograms.h"

#include "Paint.h"

#include <QLineF>
#include <QPolygonF>
#include <QtMath>

namespace media::picto {

QPen Ink(const QColor& c, double width) {
    return RoundPen(c, width);
}

namespace {

// A stick figure in the strokes every person pictogram uses: head, trunk, arms and legs.
void Figure(QPainter& p, const QColor& ink, QPointF head, double headR, QLineF trunk,
            const QPainterPath& arms, const QPainterPath& legs) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(head, headR, headR);
    p.setBrush(Qt::NoBrush);
    p.setPen(Ink(ink, 12));
    p.drawLine(trunk);
    p.setPen(Ink(ink, 7));
    p.drawPath(arms);
    p.setPen(Ink(ink, 9));
    p.drawPath(legs);
}

} // namespace

QPainterPath Line(QPointF a, QPointF b) {
    QPainterPath path(a);
    path.lineTo(b);
    return path;
}

void Arrow(QPainter& p, const QPainterPath& centre, double width, double headLength, double headWidth,
           const QColor& ink) {
    p.save();
    const double length = centre.length();
    const double shaftEnd = centre.percentAtLength(qMax(0.0, length - headLength + 1.0));
    QPainterPath shaft(centre.pointAtPercent(0));
    const int steps = 80;
    for (int i = 1; i <= steps; ++i)
        shaft.lineTo(centre.pointAtPercent(shaftEnd * i / steps));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(shaft);
    const QPointF tip = centre.pointAtPercent(1);
    const double a = qDegreesToRadians(centre.angleAtPercent(1));
    const QPointF d(qCos(a), -qSin(a));
    const QPointF n(-d.y(), d.x());
    const QPointF base = tip - d * headLength;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({tip, base + n * (headWidth / 2), base - n * (headWidth / 2)}));
    p.restore();
}

void StraightArrow(QPainter& p, const QColor& ink) {
    Arrow(p, Line({50, 96}, {50, 4}), 17, 34, 46, ink);
}

void TurnArrow(QPainter& p, bool left, const QColor& ink) {
    const double s = left ? 1 : -1;
    auto x = [s](double v) { return 50 + s * (v - 50); };
    QPainterPath path({x(64), 96});
    path.lineTo(x(64), 52);
    path.quadTo(x(64), 32, x(44), 32);
    path.lineTo(x(6), 32);
    Arrow(p, path, 17, 32, 46, ink);
}

void StraightAndTurnArrow(QPainter& p, bool left, const QColor& ink) {
    const double s = left ? 1 : -1;
    auto x = [s](double v) { return 50 + s * (v - 50); };
    Arrow(p, Line({x(62), 96}, {x(62), 4}), 15, 30, 42, ink);
    QPainterPath branch({x(62), 74});
    branch.quadTo(x(62), 46, x(36), 46);
    branch.lineTo(x(4), 46);
    Arrow(p, branch, 15, 28, 40, ink);
}

void UTurnArrow(QPainter& p, const QColor& ink) {
    QPainterPath path({66, 94});
    path.lineTo(66, 42);
    path.cubicTo(66, 10, 24, 10, 24, 42);
    path.lineTo(24, 76);
    Arrow(p, path, 15, 28, 40, ink);
}

void KeepRightArrow(QPainter& p, const QColor& ink) {
    Arrow(p, Line({20, 20}, {82, 82}), 17, 34, 46, ink);
}

void RoundaboutArrows(QPainter& p, QPointF c, double r, double width, const QColor& ink) {
    // Traffic drives round anticlockwise; three arrows, each a third of the circle.
    for (int i = 0; i < 3; ++i) {
        const double start = 90 + i * 120 + 12;
        QPainterPath arc;
        const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
        arc.arcMoveTo(box, start);
        arc.arcTo(box, start, 88);
        Arrow(p, arc, width, width * 1.6, width * 2.2, ink);
    }
}

void Walker(QPainter& p, QPointF o, double s, const QColor& ink, bool child) {
    p.save();
    p.translate(o);
    p.scale(s, s);
    const double headR = child ? 10 : 8.5;
    const double top = child ? 14 : 0;
    auto pt = [top](double x, double y) { return QPointF(x, top + y * (100 - top) / 100); };
    Figure(
        p, ink, pt(54, 9), headR, QLineF(pt(52, 25), pt(48, 54)),
        Polylines({{pt(51, 28), pt(62, 42), pt(70, 52)}, {pt(50, 29), pt(40, 42), pt(32, 50)}}),
        Polylines({{pt(48, 55), pt(58, 73), pt(64, 94), pt(71, 95)}, {pt(47, 56), pt(39, 75), pt(27, 91)}}));
    p.restore();
}

void Bicycle(QPainter& p, QPointF o, double s, const QColor& ink) {
    p.save();
    p.translate(o);
    p.scale(s, s);
    p.setBrush(Qt::NoBrush);
    p.setPen(Ink(ink, 6));
    p.drawEllipse(QPointF(22, 66), 18, 18);
    p.drawEllipse(QPointF(78, 66), 18, 18);
    p.setPen(Ink(ink, 5.5));
    QPainterPath frame({22, 66});
    frame.lineTo(42, 40);
    frame.lineTo(48, 66);
    frame.closeSubpath();
    frame.moveTo(48, 66);
    frame.lineTo(70, 40);
    frame.lineTo(42, 40);
    frame.moveTo(78, 66);
    frame.lineTo(68, 30);
    frame.lineTo(76, 27);
    frame.moveTo(39, 32);
    frame.lineTo(42, 40);
    frame.moveTo(33, 31);
    frame.lineTo(46, 31);
    p.drawPath(frame);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(48, 66), 4.5, 4.5);
    p.restore();
}

void CarSide(QPainter& p, QPointF o, double s, bool right, const QColor& ink, const QColor& bg) {
    // Design: 100 wide, body from y = 8 to 40, wheels resting on y = 50.
    p.save();
    p.translate(o);
    p.scale(s, s);
    if (!right) {
        p.translate(100, 0);
        p.scale(-1, 1);
    }
    QPainterPath body({4, 36});
    body.lineTo(4, 26);
    body.quadTo(5, 21, 14, 20);
    body.lineTo(28, 18);
    body.lineTo(38, 6);
    body.quadTo(40, 4, 46, 4);
    body.lineTo(70, 4);
    body.quadTo(74, 4, 77, 8);
    body.lineTo(84, 19);
    body.quadTo(96, 20, 97, 26);
    body.lineTo(97, 36);
    body.quadTo(97, 40, 93, 40);
    body.lineTo(8, 40);
    body.quadTo(4, 40, 4, 36);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(body);
    p.setBrush(bg);
    QPainterPath win({34, 18});
    win.lineTo(41, 9);
    win.lineTo(55, 9);
    win.lineTo(55, 18);
    win.closeSubpath();
    win.moveTo(60, 9);
    win.lineTo(72, 9);
    win.lineTo(78, 18);
    win.lineTo(60, 18);
    win.closeSubpath();
    p.drawPath(win);
    for (double x : {24.0, 78.0}) {
        p.setBrush(bg);
        p.drawEllipse(QPointF(x, 40), 12.5, 12.5);
        p.setBrush(ink);
        p.drawEllipse(QPointF(x, 40), 9.5, 9.5);
    }
    p.restore();
}

void CarRear(QPainter& p, QPointF o, double s, const QColor& ink, const QColor& bg) {
    // Design: 60 wide, 50 tall, origin top left.
    p.save();
    p.translate(o);
    p.scale(s, s);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(4, 40, 12, 12), 2, 2);
    p.drawRoundedRect(QRectF(44, 40, 12, 12), 2, 2);
    QPainterPath body({2, 44});
    body.lineTo(2, 26);
    body.quadTo(2, 22, 8, 21);
    body.lineTo(13, 6);
    body.quadTo(30, 2, 47, 6);
    body.lineTo(52, 21);
    body.quadTo(58, 22, 58, 26);
    body.lineTo(58, 44);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(bg);
    QPainterPath win({12, 20});
    win.lineTo(16, 9);
    win.quadTo(30, 6, 44, 9);
    win.lineTo(48, 20);
    win.closeSubpath();
    p.drawPath(win);
    p.drawRoundedRect(QRectF(5, 27, 9, 5), 1.5, 1.5);
    p.drawRoundedRect(QRectF(46, 27, 9, 5), 1.5, 1.5);
    p.drawRect(QRectF(22, 32, 16, 5));
    p.restore();
}

void CarFront(QPainter& p, QPointF o, double s, const QColor& ink, const QColor& bg) {
    p.save();
    p.translate(o);
    p.scale(s, s);
    CarRear(p, QPointF(0, 0), 1, ink, bg);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRect(QRectF(20, 31, 20, 7));
    p.setBrush(bg);
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(19 + i * 6, 27, 3, 9));
    p.restore();
}

void Cow(QPainter& p, const QColor& ink, const QColor& bg) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    QPainterPath body({14, 42});
    body.quadTo(14, 34, 24, 33);
    body.lineTo(70, 32);
    body.lineTo(76, 24);
    body.lineTo(90, 26);
    body.lineTo(96, 40);
    body.lineTo(91, 46);
    body.lineTo(82, 44);
    body.lineTo(76, 56);
    body.quadTo(74, 64, 66, 64);
    body.lineTo(26, 64);
    body.quadTo(14, 62, 14, 50);
    body.closeSubpath();
    p.drawPath(body);
    p.setPen(Ink(ink, 6));
    for (double x : {22.0, 32.0, 62.0, 71.0})
        p.drawLine(QPointF(x, 60), QPointF(x + (x < 40 ? -1 : 1), 88));
    p.setPen(Ink(ink, 3.5));
    p.drawLine(QPointF(80, 25), QPointF(78, 16));
    p.drawLine(QPointF(86, 25), QPointF(89, 16));
    QPainterPath tail({15, 40});
    tail.quadTo(6, 44, 8, 60);
    p.setBrush(Qt::NoBrush);
    p.drawPath(tail);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawEllipse(QPointF(86, 32), 2.2, 2.2);
}

void Worker(QPainter& p, const QColor& ink) {
    Figure(p, ink, QPointF(34, 20), 8.5, QLineF(38, 33, 50, 58),
           Polylines({{{41, 37}, {56, 36}, {66, 32}}, {{43, 42}, {58, 50}, {70, 52}}}),
           Polylines({{{50, 58}, {40, 74}, {36, 93}}, {{50, 58}, {62, 74}, {62, 93}}}));
    // Shovel and the heap it digs into
    p.setPen(Ink(ink, 4.5));
    p.drawLine(QPointF(64, 26), QPointF(78, 74));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({{72, 72}, {84, 69}, {88, 82}, {80, 86}}));
    QPainterPath heap({74, 95});
    heap.quadTo(86, 78, 98, 95);
    heap.closeSubpath();
    p.drawPath(heap);
}

void FallingRocks(QPainter& p, const QColor& ink) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({{4, 96}, {4, 8}, {22, 8}, {30, 28}, {26, 40}, {36, 60}, {32, 74}, {44, 96}}));
    p.drawPolygon(QPolygonF({{52, 22}, {64, 18}, {70, 28}, {64, 38}, {52, 34}}));
    p.drawPolygon(QPolygonF({{68, 48}, {78, 46}, {82, 56}, {74, 62}, {66, 58}}));
    p.drawPolygon(QPolygonF({{52, 66}, {60, 64}, {63, 72}, {55, 76}}));
    p.drawPolygon(QPolygonF({{74, 80}, {88, 78}, {94, 88}, {86, 96}, {72, 94}}));
}

void Windsock(QPainter& p, const QColor& ink, const QColor& bg) {
    p.setPen(Ink(ink, 6));
    p.drawLine(QPointF(20, 10), QPointF(20, 96));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    QPolygonF sock({{22, 16}, {92, 30}, {92, 44}, {22, 52}});
    p.drawPolygon(sock);
    p.setBrush(bg);
    p.drawPolygon(QPolygonF({{40, 20}, {56, 23}, {56, 47}, {40, 49}}));
    p.drawPolygon(QPolygonF({{72, 26}, {84, 28.5}, {84, 45}, {72, 46}}));
}

void SkiddingCar(QPainter& p, const QColor& ink, const QColor& bg) {
    p.save();
    p.translate(50, 28);
    p.rotate(-12);
    CarRear(p, QPointF(-26, -22), 0.86, ink, bg);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(Ink(ink, 5));
    for (double dx : {-14.0, 14.0}) {
        QPainterPath track({40 + dx, 42});
        track.cubicTo(20 + dx, 58, 70 + dx, 70, 48 + dx, 94);
        p.drawPath(track);
    }
}

void MountainRoad(QPainter& p, const QColor& ink, const QColor& bg) {
    Q_UNUSED(bg);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // The mountain on the left, the road along its foot, the drop with falling stones on the right
    p.drawPolygon(QPolygonF({{2, 96}, {2, 44}, {16, 14}, {28, 32}, {38, 22}, {52, 52}, {40, 96}}));
    p.setBrush(Qt::NoBrush);
    p.setPen(Ink(ink, 5));
    p.drawLine(QPointF(46, 96), QPointF(56, 56));
    p.drawLine(QPointF(74, 96), QPointF(62, 56));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({{78, 96}, {66, 60}, {70, 58}, {84, 82}, {98, 96}}));
    p.drawPolygon(QPolygonF({{86, 60}, {93, 58}, {96, 66}, {89, 70}}));
    p.drawPolygon(QPolygonF({{90, 74}, {96, 74}, {97, 81}, {91, 82}}));
}

void Embankment(QPainter& p, const QColor& ink, const QColor& bg) {
    // A dyke in cross-section with the road and a car on its crest, water along the right slope.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({{2, 94}, {30, 58}, {62, 58}, {90, 94}}));
    CarSide(p, QPointF(24, 36), 0.42, true, ink, bg);
    p.setBrush(Qt::NoBrush);
    p.setPen(Ink(bg, 4));
    for (double y : {76.0, 88.0})
        p.drawPath(Waves({60, y}, 3, 12, 5, 4));
    p.setPen(Ink(ink, 4));
    for (double y : {76.0, 88.0})
        p.drawPath(Waves({76 + (y - 76) * 0.4, y}, 2, 11, 5, 4));
}

void Village(QPainter& p, const QColor& ink, const QColor& bg) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({{4, 60}, {24, 40}, {44, 60}}));
    p.drawRect(QRectF(10, 58, 28, 34));
    p.drawPolygon(QPolygonF({{40, 46}, {68, 18}, {96, 46}}));
    p.drawRect(QRectF(46, 44, 44, 48));
    p.setBrush(bg);
    p.drawRect(QRectF(20, 72, 8, 20));
    p.drawRect(QRectF(56, 54, 10, 10));
    p.drawRect(QRectF(72, 54, 10, 10));
    p.drawRect(QRectF(63, 72, 10, 20));
}

void Tunnel(QPainter& p, const QColor& ink, const QColor& bg) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    QPainterPath hill({4, 94});
    hill.lineTo(4, 40);
    hill.quadTo(50, 4, 96, 40);
    hill.lineTo(96, 94);
    hill.closeSubpath();
    p.drawPath(hill);
    p.setBrush(bg);
    QPainterPath opening({24, 94});
    opening.lineTo(24, 62);
    opening.cubicTo(24, 30, 76, 30, 76, 62);
    opening.lineTo(76, 94);
    opening.closeSubpath();
    p.drawPath(opening);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({{40, 94}, {47, 60}, {53, 60}, {60, 94}}));
}

void HumpBridge(QPainter& p, const QColor& ink) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    QPainterPath hump({4, 74});
    hump.cubicTo(30, 74, 32, 36, 50, 36);
    hump.cubicTo(68, 36, 70, 74, 96, 74);
    hump.lineTo(96, 84);
    hump.lineTo(4, 84);
    hump.closeSubpath();
    p.drawPath(hump);
}

void Fence(QPainter& p, const QColor& ink) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRect(QRectF(6, 44, 88, 8));
    p.drawRect(QRectF(6, 66, 88, 8));
    for (int i = 0; i < 5; ++i) {
        const double x = 12 + i * 19;
        p.drawPolygon(QPolygonF({{x - 4, 88}, {x - 4, 34}, {x, 27}, {x + 4, 34}, {x + 4, 88}}));
    }
}

void Crash(QPainter& p, const QColor& ink, const QColor& bg) {
    CarSide(p, QPointF(-6, 50), 0.56, true, ink, bg);
    CarSide(p, QPointF(50, 50), 0.56, false, ink, bg);
    // A burst above the point of impact
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(StarBurst({50, 34}, 8, 20, 9));
}

void TrafficLight(QPainter& p, const QColor& housing) {
    p.setPen(Qt::NoPen);
    p.setBrush(housing);
    p.drawRoundedRect(QRectF(34, 6, 32, 88), 8, 8);
    const QColor lamps[] = {QColor(0xE6, 0x20, 0x1A), QColor(0xFF, 0xD0, 0x00), QColor(0x10, 0xA0, 0x50)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(lamps[i]);
        p.drawEllipse(QPointF(50, 22 + i * 28), 10.5, 10.5);
    }
}

void Horn(QPainter& p, const QColor& ink, bool waves) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const double shift = waves ? -8 : 0;
    QPolygonF horn({{10, 43}, {28, 43}, {64, 22}, {70, 22}, {70, 78}, {64, 78}, {28, 57}, {10, 57}});
    horn.translate(shift, 0);
    p.drawPolygon(horn);
    p.drawRoundedRect(QRectF(4 + shift, 40, 10, 20), 3, 3);
    if (waves) {
        p.setBrush(Qt::NoBrush);
        p.setPen(Ink(ink, 5));
        for (double r : {14.0, 26.0})
            p.drawArc(QRectF(62 - r, 50 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
}

void Slope(QPainter& p, bool up, const QColor& ink, const QColor& bg) {
    p.save();
    if (!up) {
        p.translate(100, 0);
        p.scale(-1, 1);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({{2, 94}, {98, 94}, {98, 56}}));
    // The car stands on the slope, wheels on its surface.
    const double angle = qRadiansToDegrees(qAtan2(38, 96));
    p.translate(52, 94 - 38 * 50.0 / 96);
    p.rotate(-angle);
    const double s = 0.56;
    CarSide(p, QPointF(-50 * s, -50 * s - 1.5), s, up, ink, bg);
    p.restore();
}

void Narrowing(QPainter& p, bool bothSides, const QColor& ink) {
    p.setBrush(Qt::NoBrush);
    p.setPen(Ink(ink, 9));
    QPainterPath right({74, 96});
    right.lineTo(74, 64);
    right.lineTo(58, 40);
    right.lineTo(58, 6);
    p.drawPath(right);
    QPainterPath left;
    if (bothSides) {
        left.moveTo(26, 96);
        left.lineTo(26, 64);
        left.lineTo(42, 40);
        left.lineTo(42, 6);
    } else {
        left.moveTo(30, 96);
        left.lineTo(30, 6);
    }
    p.drawPath(left);
}

void TwoWayArrows(QPainter& p, double bottom, double width, double headLength, double headWidth,
                  const QColor& down, const QColor& up) {
    Arrow(p, Line({34, 6}, {34, bottom}), width, headLength, headWidth, down);
    Arrow(p, Line({66, bottom}, {66, 6}), width, headLength, headWidth, up);
}

void NarrowBridge(QPainter& p, const QColor& ink) {
    p.setBrush(Qt::NoBrush);
    p.setPen(Ink(ink, 9));
    for (double s : {1.0, -1.0}) {
        auto x = [s](double v) { return 50 + s * (v - 50); };
        QPainterPath edge({x(22), 96});
        edge.lineTo(x(36), 78);
        edge.lineTo(x(36), 24);
        edge.lineTo(x(22), 6);
        p.drawPath(edge);
    }
}

} // namespace media::picto
