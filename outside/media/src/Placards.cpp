#include "Placards.h"

#include "Paint.h"

#include <QPainterPath>
#include <functional>
#include <vector>

namespace media {

namespace {

const QColor kOrange(0xF3, 0x7A, 0x1F);
const QColor kRed(0xD7, 0x1E, 0x28);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kBlack(0x14, 0x14, 0x14);
constexpr QPointF kCentre(120, 120);
constexpr double kHalf = 112; // centre to corner of the diamond

QPolygonF Diamond(double half) {
    return QPolygonF({kCentre + QPointF(0, -half), kCentre + QPointF(half, 0), kCentre + QPointF(0, half),
                      kCentre + QPointF(-half, 0)});
}

// The label's face: the diamond in the class colour with the border line drawn inside its edge.
void Face(QPainter& p, const QColor& face, const QColor& line) {
    p.setPen(QPen(QColor(0xB0, 0xB4, 0xBA), 1.5));
    p.setBrush(face);
    p.drawPolygon(Diamond(kHalf));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(line, 3.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPolygon(Diamond(kHalf - 11));
}

void ClassNumber(QPainter& p, const QString& number, const QColor& ink) {
    TextIn(p, QRectF(90, 174, 60, 40), number, Sans(34, true), ink);
}

// A flame rising from a bar, centred on x, its base at y, size tall.
void Flame(QPainter& p, double x, double y, double size, const QColor& ink) {
    const double s = size / 100;
    QPainterPath f({x - 30 * s, y - 8 * s});
    f.cubicTo(x - 42 * s, y - 40 * s, x - 14 * s, y - 58 * s, x - 10 * s, y - 100 * s);
    f.cubicTo(x + 4 * s, y - 70 * s, x + 10 * s, y - 72 * s, x + 8 * s, y - 60 * s);
    f.cubicTo(x + 20 * s, y - 72 * s, x + 24 * s, y - 82 * s, x + 22 * s, y - 92 * s);
    f.cubicTo(x + 48 * s, y - 58 * s, x + 40 * s, y - 26 * s, x + 30 * s, y - 8 * s);
    f.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(f);
    p.drawRect(QRectF(x - 34 * s, y - 6 * s, 68 * s, 6 * s));
}

// An exploding bomb: a ball with its fuse, bursting into rays.
void Bomb(QPainter& p, const QColor& ink) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(StarBurst(QPointF(120, 86), 12, 56, 30));
    p.setBrush(kOrange);
    p.drawEllipse(QPointF(120, 86), 26, 26);
    p.setBrush(ink);
    p.drawEllipse(QPointF(120, 90), 16, 16);
    p.setPen(QPen(ink, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(128, 76), QPointF(136, 64));
}

// A skull over two crossed bones.
void Skull(QPainter& p, const QColor& ink, const QColor& bg) {
    p.setPen(QPen(ink, 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(84, 138), QPointF(156, 104));
    p.drawLine(QPointF(84, 104), QPointF(156, 138));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (const QPointF& end : {QPointF(84, 138), QPointF(156, 104), QPointF(84, 104), QPointF(156, 138)}) {
        p.drawEllipse(end + QPointF(-3, -4), 6, 6);
        p.drawEllipse(end + QPointF(3, 4), 6, 6);
    }
    p.drawEllipse(QPointF(120, 82), 27, 25);
    p.drawRoundedRect(QRectF(106, 92, 28, 24), 5, 5);
    p.setBrush(bg);
    p.drawEllipse(QPointF(109, 82), 8, 8);
    p.drawEllipse(QPointF(131, 82), 8, 8);
    p.drawPolygon(QPolygonF({{120, 92}, {116, 100}, {124, 100}}));
    for (double x : {112.0, 120.0, 128.0})
        p.drawRect(QRectF(x - 1.5, 106, 3, 10));
}

// The corrosive pictogram: liquid dripping from two tilted test tubes onto a bar of metal (left) and a
// hand (right), both eaten away where the drops land.
void Corrosive(QPainter& p, const QColor& ink, const QColor& bg) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (const auto& [x, tilt] : {std::pair{100.0, 40.0}, std::pair{140.0, -40.0}}) {
        p.save();
        p.translate(x, 58);
        p.rotate(tilt);
        p.drawRoundedRect(QRectF(-7, -24, 14, 40), 6, 6);
        p.restore();
    }
    for (double x : {90.0, 150.0})
        for (double y : {80.0, 92.0})
            p.drawEllipse(QPointF(x, y), 3, 4.5);
    QPainterPath bar({62, 100});
    bar.lineTo(104, 100);
    bar.lineTo(104, 116);
    bar.lineTo(62, 116);
    bar.closeSubpath();
    p.drawPath(bar);
    QPainterPath hand({136, 104});
    hand.quadTo(150, 98, 176, 100);
    hand.quadTo(182, 108, 176, 116);
    hand.lineTo(136, 116);
    hand.closeSubpath();
    p.drawPath(hand);
    p.setBrush(bg);
    p.drawEllipse(QPointF(90, 100), 6, 5); // where the drops eat in
    p.drawEllipse(QPointF(150, 100), 6, 4);
}

struct Placard {
    QString name, caption;
    std::function<void(QPainter&)> draw;
};

const std::vector<Placard>& Table() {
    static const std::vector<Placard> placards = {
        {"x01", "爆炸品（第1类）",
         [](QPainter& p) {
             Face(p, kOrange, kBlack);
             Bomb(p, kBlack);
             ClassNumber(p, "1", kBlack);
         }},
        {"x02", "易燃气体（第2类）",
         [](QPainter& p) {
             Face(p, kRed, kBlack);
             Flame(p, 120, 118, 86, kBlack);
             ClassNumber(p, "2", kBlack);
         }},
        {"x03", "易燃液体（第3类）",
         [](QPainter& p) {
             Face(p, kRed, kBlack);
             Flame(p, 120, 118, 86, kBlack);
             ClassNumber(p, "3", kBlack);
         }},
        {"x04", "毒性物质（第6类）",
         [](QPainter& p) {
             Face(p, kWhite, kBlack);
             Skull(p, kBlack, kWhite);
             ClassNumber(p, "6", kBlack);
         }},
        {"x05", "腐蚀性物质（第8类）",
         [](QPainter& p) {
             // White above, black below, the number in white on the black half.
             Face(p, kWhite, kBlack);
             p.save();
             QPainterPath lower;
             lower.addPolygon(Diamond(kHalf));
             lower.closeSubpath();
             p.setClipPath(lower);
             p.setPen(Qt::NoPen);
             p.setBrush(kBlack);
             p.drawRect(QRectF(0, 126, 240, 120));
             p.restore();
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kWhite, 3.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
             p.save();
             p.setClipRect(QRectF(0, 126, 240, 120));
             p.drawPolygon(Diamond(kHalf - 11));
             p.restore();
             Corrosive(p, kBlack, kWhite);
             ClassNumber(p, "8", kWhite);
         }},
    };
    return placards;
}

const Placard* Find(const QString& name) {
    for (const Placard& s : Table())
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

} // namespace

QStringList PlacardNames() {
    QStringList names;
    for (const Placard& s : Table())
        names << s.name;
    return names;
}

QString PlacardCaption(const QString& name) {
    const Placard* s = Find(name);
    return s ? s->caption : QString();
}

QImage DrawPlacard(const QString& name) {
    const Placard* s = Find(name);
    if (!s) return {};
    QImage img = NewCanvas(240, 240, Qt::white);
    QPainter p(&img);
    Smooth(p);
    s->draw(p);
    p.end();
    return img;
}

} // namespace media
