#include "Signs.h"

#include "Paint.h"
#include "Pictograms.h"

#include <QLinearGradient>
#include <functional>
#include <vector>

namespace media {

namespace {

using namespace picto;

// Colours of the national standard's sign faces.
const QColor kSignYellow(0xFF, 0xCC, 0x00);
const QColor kSignRed(0xD6, 0x1F, 0x26);
const QColor kSignBlue(0x1B, 0x4F, 0xA8);
const QColor kSignGreen(0x00, 0x7F, 0x4B);
const QColor kSignOrange(0xF3, 0x8E, 0x1C);
const QColor kBlack(0x10, 0x10, 0x10);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kAsphalt(0x4A, 0x4E, 0x55);
const QColor kMarkYellow(0xFF, 0xC4, 0x1E);

constexpr QPointF kCentre(120, 120);

enum class Face {
    Warning,   // yellow triangle, black border, black pictogram
    Ban,       // white disc, red ring, red bar over a black pictogram
    Limit,     // white disc, red ring, no bar
    Mandatory, // blue disc, white pictogram
    Custom     // the entry draws the whole sign
};

using Draw = std::function<void(QPainter&)>;

struct Sign {
    QString name, caption;
    Face face;
    Draw draw; // pictogram in the 100 x 100 design square, or the whole sign for Face::Custom
};

void InBox(QPainter& p, const QRectF& box, const Draw& draw) {
    p.save();
    MapUnitBox(p, box);
    draw(p);
    p.restore();
}

void WarningFace(QPainter& p) {
    const QPointF c(120, 120 + 228 * 0.8660254 / 6);
    p.setPen(Qt::NoPen);
    p.setBrush(kSignYellow);
    p.drawPath(RoundedTriangle(c, 232, 14));
    p.setBrush(kBlack);
    p.drawPath(RoundedTriangle(c, 222, 12));
    p.setBrush(kSignYellow);
    p.drawPath(RoundedTriangle(c, 184, 8));
}

void RingFace(QPainter& p, const QColor& face) {
    p.setPen(Qt::NoPen);
    p.setBrush(kSignRed);
    p.drawEllipse(kCentre, 114, 114);
    p.setBrush(face);
    p.drawEllipse(kCentre, 91, 91);
}

// The red bar across a ring, at 45 degrees (top left to bottom right) unless told otherwise.
void BanBar(QPainter& p, double degrees = 45) {
    p.save();
    p.translate(kCentre);
    p.rotate(degrees);
    p.setPen(Qt::NoPen);
    p.setBrush(kSignRed);
    p.drawRect(QRectF(-96, -10, 192, 20));
    p.restore();
}

void BlueDisc(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawEllipse(kCentre, 115, 115);
    p.setBrush(kSignBlue);
    p.drawEllipse(kCentre, 110, 110);
}

void Panel(QPainter& p, const QRectF& r, const QColor& face, const QColor& rim = kWhite) {
    p.setPen(Qt::NoPen);
    p.setBrush(rim == kWhite ? QColor(0xC8, 0xCC, 0xD2) : rim);
    p.drawRoundedRect(r, 16, 16);
    p.setBrush(rim);
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 15, 15);
    p.setBrush(face);
    p.drawRoundedRect(r.adjusted(6, 6, -6, -6), 11, 11);
}

void BigText(QPainter& p, const QRectF& box, const QString& text, double size, const QColor& c,
             bool serif = false) {
    TextIn(p, box, text, serif ? Serif(size, true) : Sans(size, true), c);
}

// The expressway symbol: the two carriageways running away into the distance, parted by the
// central reserve.
void ExpresswaySymbol(QPainter& p, const QRectF& box) {
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 100, box.height() / 100);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawPolygon(QPolygonF({{42, 0}, {48.5, 0}, {44, 100}, {4, 100}}));
    p.drawPolygon(QPolygonF({{51.5, 0}, {58, 0}, {96, 100}, {56, 100}}));
    p.restore();
}

// A national expressway route shield: red head band, green field with the route number.
void RouteShield(QPainter& p, const QRectF& r, const QString& number) {
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawRoundedRect(r, 9, 9);
    const QRectF inner = r.adjusted(4, 4, -4, -4);
    const QRectF head(inner.left(), inner.top(), inner.width(), inner.height() * 0.3);
    p.setBrush(kSignRed);
    p.drawRoundedRect(head, 6, 6);
    p.drawRect(head.adjusted(0, head.height() / 2, 0, 0));
    p.setBrush(kSignGreen);
    p.drawRoundedRect(inner.adjusted(0, head.height() + 3, 0, 0), 6, 6);
    TextIn(p, head, "国家高速", Sans(head.height() * 0.7, true), kWhite);
    TextIn(p, inner.adjusted(0, head.height() + 3, 0, 0), number, Sans(inner.height() * 0.5, true), kWhite);
}

// A car seen from above, nose up the picture, length long; windows cut out in bg.
void TopCar(QPainter& p, QPointF centre, double length, const QColor& ink, const QColor& bg) {
    const double w = length * 0.48;
    p.save();
    p.translate(centre);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(-w / 2, -length / 2, w, length), w * 0.32, w * 0.32);
    p.setBrush(bg);
    const double s = length / 100;
    p.drawPolygon(QPolygonF({{-w / 2 + 4 * s, -16 * s},
                             {w / 2 - 4 * s, -16 * s},
                             {w / 2 - 7 * s, -28 * s},
                             {-w / 2 + 7 * s, -28 * s}}));
    p.drawPolygon(QPolygonF({{-w / 2 + 5 * s, 26 * s},
                             {w / 2 - 5 * s, 26 * s},
                             {w / 2 - 7 * s, 34 * s},
                             {-w / 2 + 7 * s, 34 * s}}));
    p.restore();
}

void Asphalt(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kAsphalt);
    p.drawRoundedRect(QRectF(6, 6, 228, 228), 10, 10);
}

void LaneArrow(QPainter& p, double x, int kind) {
    // kind: -1 left turn, 0 straight, 1 right turn; long and narrow, as painted on the road.
    QPainterPath path({x, 222});
    if (kind == 0) {
        path.lineTo(x, 60);
    } else {
        path.lineTo(x, 140);
        path.cubicTo(x, 110, x + kind * 22, 100, x + kind * 24, 66);
    }
    Arrow(p, path, 10, 34, 28, kWhite);
}

// A lorry in side view facing left, filling box: cab, cargo body, three axles; gaps cut in bg.
void LorrySide(QPainter& p, const QRectF& box, const QColor& ink, const QColor& bg) {
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 100, box.height() / 40);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(30, 0, 70, 28), 2, 2);
    QPainterPath cab({27, 28});
    cab.lineTo(27, 4);
    cab.lineTo(12, 4);
    cab.lineTo(2, 16);
    cab.lineTo(2, 28);
    cab.closeSubpath();
    p.drawPath(cab);
    p.setBrush(bg);
    p.drawPolygon(QPolygonF({{23, 8}, {13, 8}, {6, 16}, {23, 16}}));
    for (double x : {15.0, 70.0, 88.0}) {
        p.setBrush(bg);
        p.drawEllipse(QPointF(x, 31), 9, 9);
        p.setBrush(ink);
        p.drawEllipse(QPointF(x, 31), 7, 7);
    }
    p.restore();
}

// A blue guide panel's white arrow from a to b, as the junction diagrams draw their roads.
void GuideArrow(QPainter& p, QPointF a, QPointF b) {
    Arrow(p, Line(a, b), 12, 20, 30, kWhite);
}

const std::vector<Sign>& Table() {
    const QColor y = kSignYellow, w = kWhite, k = kBlack;
    static const std::vector<Sign> signs = {
        // Warning signs
        {"w01", "十字交叉", Face::Warning,
         [k](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(k);
             p.drawRect(QRectF(42, 2, 16, 96));
             p.drawRect(QRectF(8, 40, 84, 16));
         }},
        {"w02", "T形交叉", Face::Warning,
         [k](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(k);
             p.drawRect(QRectF(8, 30, 84, 16));
             p.drawRect(QRectF(42, 30, 16, 68));
         }},
        {"w03", "Y形交叉", Face::Warning,
         [k](QPainter& p) {
             p.setPen(QPen(k, 16, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
             p.drawLine(QPointF(50, 98), QPointF(50, 54));
             p.drawLine(QPointF(50, 58), QPointF(22, 8));
             p.drawLine(QPointF(50, 58), QPointF(78, 8));
         }},
        {"w04", "环形交叉", Face::Warning,
         [k](QPainter& p) {
             RoundaboutArrows(p, {50, 56}, 31, 12, k);
         }},
        {"w05", "向左急弯路", Face::Warning, [k](QPainter& p) { TurnArrow(p, true, k); }},
        {"w06", "向右急弯路", Face::Warning, [k](QPainter& p) { TurnArrow(p, false, k); }},
        {"w07", "反向弯路", Face::Warning,
         [k](QPainter& p) {
             QPainterPath path({66, 98});
             path.lineTo(66, 74);
             path.quadTo(66, 60, 52, 60);
             path.lineTo(48, 60);
             path.quadTo(34, 60, 34, 46);
             path.lineTo(34, 4);
             Arrow(p, path, 14, 28, 38, k);
         }},
        {"w08", "连续弯路", Face::Warning,
         [k](QPainter& p) {
             QPainterPath path({52, 98});
             path.cubicTo(30, 88, 30, 76, 50, 68);
             path.cubicTo(72, 60, 72, 48, 50, 40);
             path.cubicTo(32, 34, 34, 24, 46, 6);
             Arrow(p, path, 12, 24, 34, k);
         }},
        {"w09", "注意信号灯", Face::Warning, [k](QPainter& p) { TrafficLight(p, k); }},
        {"w10", "注意非机动车", Face::Warning, [k](QPainter& p) { Bicycle(p, QPointF(4, 14), 0.92, k); }},
        {"w11", "上陡坡", Face::Warning, [k, y](QPainter& p) { Slope(p, true, k, y); }},
        {"w12", "下陡坡", Face::Warning, [k, y](QPainter& p) { Slope(p, false, k, y); }},
        {"w13", "两侧变窄", Face::Warning, [k](QPainter& p) { Narrowing(p, true, k); }},
        {"w14", "右侧变窄", Face::Warning, [k](QPainter& p) { Narrowing(p, false, k); }},
        {"w15", "窄桥", Face::Warning, [k](QPainter& p) { NarrowBridge(p, k); }},
        {"w16", "双向交通", Face::Warning, [k](QPainter& p) { TwoWayArrows(p, 96, 11, 24, 30, k, k); }},
        {"w17", "注意行人", Face::Warning, [k](QPainter& p) { Walker(p, QPointF(2, 2), 0.96, k); }},
        {"w18", "注意儿童", Face::Warning,
         [k](QPainter& p) {
             Walker(p, QPointF(-10, 18), 0.8, k, true);
             Walker(p, QPointF(40, 34), 0.64, k, true);
         }},
        {"w19", "注意牲畜", Face::Warning, [k, y](QPainter& p) { Cow(p, k, y); }},
        {"w20", "施工", Face::Warning, [k](QPainter& p) { Worker(p, k); }},
        {"w21", "注意落石", Face::Warning, [k](QPainter& p) { FallingRocks(p, k); }},
        {"w22", "注意横风", Face::Warning, [k, y](QPainter& p) { Windsock(p, k, y); }},
        {"w23", "易滑", Face::Warning, [k, y](QPainter& p) { SkiddingCar(p, k, y); }},
        {"w24", "傍山险路", Face::Warning, [k, y](QPainter& p) { MountainRoad(p, k, y); }},
        {"w25", "堤坝路", Face::Warning, [k, y](QPainter& p) { Embankment(p, k, y); }},
        {"w26", "村庄", Face::Warning, [k, y](QPainter& p) { Village(p, k, y); }},
        {"w27", "隧道", Face::Warning, [k, y](QPainter& p) { Tunnel(p, k, y); }},
        {"w28", "驼峰桥", Face::Warning, [k](QPainter& p) { HumpBridge(p, k); }},
        {"w29", "有人看守铁道路口", Face::Warning, [k](QPainter& p) { Fence(p, k); }},
        {"w30", "事故易发路段", Face::Warning, [k, y](QPainter& p) { Crash(p, k, y); }},

        // Prohibition signs
        {"p01", "停车让行", Face::Custom,
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kWhite);
             p.drawPath(RegularPolygon(kCentre, 118, 8, 22.5));
             p.setBrush(kSignRed);
             p.drawPath(RegularPolygon(kCentre, 110, 8, 22.5));
             p.setPen(QPen(kWhite, 4));
             p.setBrush(Qt::NoBrush);
             p.drawPath(RegularPolygon(kCentre, 100, 8, 22.5));
             BigText(p, QRectF(20, 20, 200, 200), "停", 120, kWhite);
         }},
        {"p02", "减速让行", Face::Custom,
         [](QPainter& p) {
             const QPointF c(120, 120 - 228 * 0.8660254 / 6);
             p.setPen(Qt::NoPen);
             p.setBrush(kSignRed);
             p.drawPath(RoundedTriangle(c, 230, 14, false));
             p.setBrush(kWhite);
             p.drawPath(RoundedTriangle(c, 160, 6, false));
             BigText(p, QRectF(c.x() - 50, c.y() - 52, 100, 90), "让", 64, kBlack);
         }},
        {"p03", "禁止通行", Face::Limit, [](QPainter&) {}},
        {"p04", "禁止驶入", Face::Custom,
         [](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(kWhite);
             p.drawEllipse(kCentre, 116, 116);
             p.setBrush(kSignRed);
             p.drawEllipse(kCentre, 112, 112);
             p.setBrush(kWhite);
             p.drawRect(QRectF(40, 104, 160, 32));
         }},
        {"p05", "禁止机动车驶入", Face::Ban,
         [k, w](QPainter& p) { CarFront(p, QPointF(14, 24), 1.2, k, w); }},
        {"p06", "禁止向左转弯", Face::Ban, [k](QPainter& p) { TurnArrow(p, true, k); }},
        {"p07", "禁止向右转弯", Face::Ban, [k](QPainter& p) { TurnArrow(p, false, k); }},
        {"p08", "禁止直行", Face::Ban, [k](QPainter& p) { StraightArrow(p, k); }},
        {"p09", "禁止掉头", Face::Ban, [k](QPainter& p) { UTurnArrow(p, k); }},
        {"p10", "禁止超车", Face::Limit,
         [k, w](QPainter& p) {
             CarRear(p, QPointF(0, 30), 0.8, kSignRed, w);
             CarRear(p, QPointF(52, 30), 0.8, k, w);
         }},
        {"p11", "禁止停车", Face::Custom,
         [](QPainter& p) {
             RingFace(p, kSignBlue);
             BanBar(p);
             BanBar(p, -45);
         }},
        {"p12", "禁止长时停车", Face::Custom,
         [](QPainter& p) {
             RingFace(p, kSignBlue);
             BanBar(p);
         }},
        {"p13", "禁止鸣喇叭", Face::Ban, [k](QPainter& p) { Horn(p, k, false); }},
        {"p14", "限制速度40", Face::Limit,
         [k](QPainter& p) { TextIn(p, QRectF(0, 0, 100, 100), "40", Sans(62, true), k); }},
        {"p15", "限制高度3.5m", Face::Limit,
         [k](QPainter& p) {
             TextIn(p, QRectF(0, 18, 100, 64), "3.5m", Sans(36, true), k);
             p.setPen(Qt::NoPen);
             p.setBrush(k);
             p.drawPolygon(QPolygonF({{38, 6}, {62, 6}, {50, 20}}));
             p.drawPolygon(QPolygonF({{38, 94}, {62, 94}, {50, 80}}));
         }},
        {"p16", "会车让行", Face::Limit, [k](QPainter& p) { TwoWayArrows(p, 94, 12, 26, 32, k, kSignRed); }},
        {"p17", "限制宽度3m", Face::Limit,
         [k](QPainter& p) {
             // The width limit: the two triangles stand left and right, pointing at the figure.
             TextIn(p, QRectF(22, 0, 56, 100), "3m", Sans(34, true), k);
             p.setPen(Qt::NoPen);
             p.setBrush(k);
             p.drawPolygon(QPolygonF({{0, 36}, {0, 64}, {20, 50}}));
             p.drawPolygon(QPolygonF({{100, 36}, {100, 64}, {80, 50}}));
         }},
        {"p18", "限制质量10t", Face::Limit,
         [k](QPainter& p) { TextIn(p, QRectF(0, 0, 100, 100), "10t", Sans(46, true), k); }},
        {"p19", "限制轴重7t", Face::Limit,
         [k, w](QPainter& p) {
             // The axle-load limit: a lorry in side view under the figure.
             TextIn(p, QRectF(0, 4, 100, 44), "7t", Sans(38, true), k);
             LorrySide(p, QRectF(6, 52, 88, 36), k, w);
         }},

        // Mandatory signs
        {"m01", "直行", Face::Mandatory, [w](QPainter& p) { StraightArrow(p, w); }},
        {"m02", "向左转弯", Face::Mandatory, [w](QPainter& p) { TurnArrow(p, true, w); }},
        {"m03", "向右转弯", Face::Mandatory, [w](QPainter& p) { TurnArrow(p, false, w); }},
        {"m04", "直行和向左转弯", Face::Mandatory, [w](QPainter& p) { StraightAndTurnArrow(p, true, w); }},
        {"m05", "直行和向右转弯", Face::Mandatory, [w](QPainter& p) { StraightAndTurnArrow(p, false, w); }},
        {"m06", "靠右侧道路行驶", Face::Mandatory, [w](QPainter& p) { KeepRightArrow(p, w); }},
        {"m07", "环岛行驶", Face::Mandatory,
         [w](QPainter& p) {
             RoundaboutArrows(p, {50, 50}, 34, 11, w);
         }},
        {"m08", "步行", Face::Mandatory, [w](QPainter& p) { Walker(p, QPointF(4, 2), 0.94, w); }},
        {"m09", "鸣喇叭", Face::Mandatory, [w](QPainter& p) { Horn(p, w, true); }},
        {"m10", "机动车行驶", Face::Mandatory,
         [w](QPainter& p) { CarFront(p, QPointF(14, 24), 1.2, w, kSignBlue); }},
        {"m11", "人行横道", Face::Custom,
         [](QPainter& p) {
             Panel(p, QRectF(8, 8, 224, 224), kSignBlue);
             p.setPen(Qt::NoPen);
             p.setBrush(kWhite);
             for (int i = 0; i < 5; ++i)
                 p.drawRect(QRectF(38 + i * 34, 176, 20, 28));
             InBox(p, QRectF(52, 26, 140, 150), [](QPainter& q) { Walker(q, QPointF(0, 0), 1.0, kWhite); });
         }},
        {"m12", "最低限速50", Face::Mandatory,
         [w](QPainter& p) {
             TextIn(p, QRectF(0, 0, 100, 100), "50", Sans(56, true), w);
             p.setPen(Qt::NoPen);
             p.setBrush(w);
             p.drawRect(QRectF(22, 80, 56, 5));
         }},

        // Guide and road-work signs, markings
        {"g01", "高速公路入口", Face::Custom,
         [](QPainter& p) {
             // The entrance sign as it stands on the road leading to the ramp: the expressway
             // symbol, the route shield, where the route leads and, under it, the way in.
             Panel(p, QRectF(6, 30, 228, 180), kSignGreen);
             ExpresswaySymbol(p, QRectF(28, 48, 80, 72));
             RouteShield(p, QRectF(124, 46, 92, 76), "G4");
             BigText(p, QRectF(14, 122, 212, 44), "北京", 34, kWhite);
             Arrow(p, Line({120, 202}, {120, 166}), 9, 15, 24, kWhite);
         }},
        {"g02", "停车场", Face::Custom,
         [](QPainter& p) {
             Panel(p, QRectF(8, 8, 224, 224), kSignBlue);
             BigText(p, QRectF(8, 8, 224, 224), "P", 196, kWhite);
         }},
        {"g03", "紧急停车带", Face::Custom,
         [](QPainter& p) {
             // The carriageway from above: a bay opens off its right-hand edge, a car stands in it.
             Panel(p, QRectF(6, 24, 228, 192), kSignBlue);
             p.setPen(QPen(kWhite, 7, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
             p.setBrush(Qt::NoBrush);
             p.drawLine(QPointF(42, 202), QPointF(42, 38));
             p.drawPolyline(QPolygonF({{150, 202}, {150, 170}, {196, 146}, {196, 94}, {150, 70}, {150, 38}}));
             p.setPen(Qt::NoPen);
             p.setBrush(kWhite);
             for (double top = 44; top < 200; top += 34)
                 p.drawRect(QRectF(93, top, 6, 20));
             TopCar(p, QPointF(174, 120), 54, kWhite, kSignBlue);
         }},
        {"g04", "服务区", Face::Custom,
         [](QPainter& p) {
             Panel(p, QRectF(6, 24, 228, 192), kSignGreen);
             p.setPen(Qt::NoPen);
             p.setBrush(kWhite);
             for (int i = 0; i < 3; ++i)
                 p.drawRoundedRect(QRectF(22 + i * 68, 40, 60, 60), 6, 6);
             // fuel pump, knife and fork, parking
             InBox(p, QRectF(26, 44, 52, 52), [](QPainter& q) {
                 q.setPen(Qt::NoPen);
                 q.setBrush(kSignGreen);
                 q.drawRoundedRect(QRectF(24, 16, 34, 64), 4, 4);
                 q.drawRect(QRectF(18, 80, 46, 8));
                 q.setBrush(kWhite);
                 q.drawRect(QRectF(30, 23, 22, 17));
                 q.setPen(Ink(kSignGreen, 5));
                 q.setBrush(Qt::NoBrush);
                 QPainterPath hose({58, 34});
                 hose.lineTo(70, 34);
                 hose.lineTo(76, 44);
                 hose.lineTo(76, 70);
                 hose.quadTo(80, 76, 84, 70);
                 hose.lineTo(84, 36);
                 q.drawPath(hose);
             });
             InBox(p, QRectF(94, 44, 52, 52), [](QPainter& q) {
                 q.setPen(Ink(kSignGreen, 7));
                 q.drawLine(QPointF(36, 44), QPointF(36, 90));
                 q.setPen(Ink(kSignGreen, 4));
                 for (double x : {28.0, 36.0, 44.0})
                     q.drawLine(QPointF(x, 10), QPointF(x, 36));
                 q.drawArc(QRectF(28, 24, 16, 22), 180 * 16, 180 * 16);
                 q.setPen(Qt::NoPen);
                 q.setBrush(kSignGreen);
                 QPainterPath knife({62, 90});
                 knife.lineTo(62, 10);
                 knife.quadTo(76, 20, 72, 52);
                 knife.lineTo(68, 52);
                 knife.lineTo(68, 90);
                 knife.closeSubpath();
                 q.drawPath(knife);
             });
             BigText(p, QRectF(162, 40, 60, 60), "P", 50, kSignGreen);
             TextIn(p, QRectF(10, 104, 220, 60), "服务区", Sans(44, true), kWhite);
             TextIn(p, QRectF(10, 160, 220, 40), "2 km", Sans(30, true), kWhite);
         }},
        {"g05", "前方施工", Face::Custom,
         [](QPainter& p) {
             Panel(p, QRectF(6, 30, 228, 180), kSignOrange, kBlack);
             p.setPen(Qt::NoPen);
             p.setBrush(kSignOrange);
             p.drawRoundedRect(QRectF(14, 38, 212, 164), 8, 8);
             TextIn(p, QRectF(14, 48, 212, 70), "前方施工", Sans(44, true), kBlack);
             TextIn(p, QRectF(14, 114, 212, 44), "300 m", Sans(34, true), kBlack);
             p.setBrush(kBlack);
             p.drawRect(QRectF(30, 166, 180, 6));
             TextIn(p, QRectF(14, 170, 212, 30), "车辆慢行", Sans(22, true), kBlack);
         }},
        {"g06", "导向车道标线", Face::Custom,
         [](QPainter& p) {
             Asphalt(p);
             p.setPen(QPen(kWhite, 4));
             p.drawLine(QPointF(24, 6), QPointF(24, 234));
             p.drawLine(QPointF(216, 6), QPointF(216, 234));
             p.drawLine(QPointF(88, 6), QPointF(88, 234));
             p.drawLine(QPointF(152, 6), QPointF(152, 234));
             p.setPen(QPen(kWhite, 6));
             p.drawLine(QPointF(24, 14), QPointF(216, 14));
             LaneArrow(p, 56, -1);
             LaneArrow(p, 120, 0);
             LaneArrow(p, 184, 1);
         }},
        {"g07", "人行横道线", Face::Custom,
         [](QPainter& p) {
             Asphalt(p);
             p.setPen(Qt::NoPen);
             p.setBrush(kWhite);
             for (int i = 0; i < 7; ++i)
                 p.drawRect(QRectF(22 + i * 30, 70, 16, 100));
             p.setBrush(QColor(0xE8, 0xE8, 0xE8));
             p.drawRect(QRectF(16, 196, 208, 8));
             p.drawRect(QRectF(16, 36, 208, 8));
         }},
        {"g08", "黄色双实线", Face::Custom,
         [](QPainter& p) {
             Asphalt(p);
             p.setPen(Qt::NoPen);
             p.setBrush(kMarkYellow);
             p.drawRect(QRectF(110, 6, 7, 228));
             p.drawRect(QRectF(123, 6, 7, 228));
             p.setBrush(kWhite);
             p.drawRect(QRectF(20, 6, 5, 228));
             p.drawRect(QRectF(215, 6, 5, 228));
             for (int i = 0; i < 4; ++i) {
                 p.drawRect(QRectF(64, 14 + i * 60, 5, 34));
                 p.drawRect(QRectF(171, 14 + i * 60, 5, 34));
             }
         }},
        // Guide signs of ordinary roads: white on blue (green is for expressways only)
        {"g16", "十字交叉路口预告", Face::Custom,
         [](QPainter& p) {
             // The junction ahead drawn as its roads, the places each way leads at their ends.
             Panel(p, QRectF(6, 14, 228, 212), kSignBlue);
             p.setPen(Qt::NoPen);
             p.setBrush(kWhite);
             p.drawRect(QRectF(112, 96, 16, 104));
             GuideArrow(p, {120, 104}, {120, 54});
             GuideArrow(p, {124, 104}, {58, 104});
             GuideArrow(p, {116, 104}, {182, 104});
             TextIn(p, QRectF(70, 22, 100, 30), "顺义", Sans(24, true), kWhite);
             TextIn(p, QRectF(14, 112, 80, 30), "怀柔", Sans(24, true), kWhite);
             TextIn(p, QRectF(146, 112, 80, 30), "通州", Sans(24, true), kWhite);
             TextIn(p, QRectF(136, 170, 90, 36), "300 m", Sans(22, true), kWhite);
         }},
        {"g17", "地点距离", Face::Custom,
         [](QPainter& p) {
             // Places further along this road and how far each is.
             Panel(p, QRectF(6, 36, 228, 168), kSignBlue);
             const QString places[] = {"昌平", "延庆", "张家口"};
             const QString distances[] = {"15 km", "62 km", "176 km"};
             for (int i = 0; i < 3; ++i) {
                 const double top = 54 + i * 46;
                 TextIn(p, QRectF(24, top, 100, 40), places[i], Sans(28, true), kWhite,
                        Qt::AlignLeft | Qt::AlignVCenter);
                 TextIn(p, QRectF(116, top, 100, 40), distances[i], Sans(26, true), kWhite,
                        Qt::AlignRight | Qt::AlignVCenter);
             }
         }},
    };
    return signs;
}

const Sign* Find(const QString& name) {
    for (const Sign& s : Table())
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

} // namespace

QStringList SignNames() {
    QStringList names;
    for (const Sign& s : Table())
        names << s.name;
    return names;
}

QString SignCaption(const QString& name) {
    const Sign* s = Find(name);
    return s ? s->caption : QString();
}

QImage DrawSign(const QString& name, bool transparent) {
    const Sign* s = Find(name);
    if (!s) return {};
    QImage img = NewCanvas(240, 240, transparent ? QColor(Qt::transparent) : QColor(Qt::white));
    QPainter p(&img);
    Smooth(p);
    switch (s->face) {
    case Face::Warning:
        WarningFace(p);
        InBox(p, QRectF(67, 98, 106, 106), s->draw);
        break;
    case Face::Ban:
        RingFace(p, kWhite);
        InBox(p, QRectF(50, 50, 140, 140), s->draw);
        BanBar(p);
        break;
    case Face::Limit:
        RingFace(p, kWhite);
        InBox(p, QRectF(50, 50, 140, 140), s->draw);
        break;
    case Face::Mandatory:
        BlueDisc(p);
        InBox(p, QRectF(45, 45, 150, 150), s->draw);
        break;
    case Face::Custom:
        s->draw(p);
        break;
    }
    p.end();
    return img;
}

} // namespace media
