#include "CoreMedia.h"

#include "Paint.h"
#include "Vehicles.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>
#include <cmath>

namespace media {

namespace {

// A small steering-wheel emblem, the product's mark.
void Emblem(QPainter& p, QPointF c, double r, const QColor& colour) {
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, r * 0.18));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(colour, r * 0.16, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-r * 0.9, -r * 0.1), c + QPointF(r * 0.9, -r * 0.1));
    p.drawLine(c, c + QPointF(0, r * 0.9));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(c, r * 0.26, r * 0.26);
    p.restore();
}

// A two-way road running into the distance inside rect, with a yellow dashed centre line.
void PerspectiveRoad(QPainter& p, const QRectF& r, double vanishX) {
    p.save();
    QPainterPath road;
    road.moveTo(r.left(), r.bottom());
    road.lineTo(vanishX - 6, r.top());
    road.lineTo(vanishX + 6, r.top());
    road.lineTo(r.right(), r.bottom());
    road.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Vertical(r.top(), r.bottom(), QColor(0x8C, 0x96, 0xA4), QColor(0x4E, 0x56, 0x62)));
    p.drawPath(road);
    p.setBrush(QColor(0xF2, 0xC0, 0x2A, 235));
    const double midBottom = (r.left() + r.right()) / 2;
    for (double t = 0.08; t < 1.0; t += 0.16) {
        const double t2 = t + 0.08;
        auto at = [&](double tt, double half) {
            const double y = r.top() + (r.bottom() - r.top()) * tt * tt;
            const double frac = (y - r.top()) / r.height();
            const double x = vanishX + (midBottom - vanishX) * frac;
            return QPointF(x + half * frac, y);
        };
        const double w = r.width() * 0.012;
        p.drawPolygon(QPolygonF({at(t, -w), at(t, w), at(t2, w), at(t2, -w)}));
    }
    p.restore();
}

double Envelope(double t, double attack, double decay) {
    if (t < 0) return 0;
    const double a = t < attack ? t / attack : 1.0;
    return a * std::exp(-(t > attack ? t - attack : 0) / decay);
}

} // namespace

QImage DrawHead() {
    // Drawn at the size the head strip shows it: the window's full width.
    constexpr int W = 1014, H = 100;
    QImage img = NewCanvas(W, H, kHouseBlue);
    QPainter p(&img);
    Smooth(p);
    QLinearGradient g(0, 0, W, 0);
    g.setColorAt(0, QColor(0x1F, 0x5F, 0xB4));
    g.setColorAt(0.55, QColor(0x4E, 0x8F, 0xDC));
    g.setColorAt(1, kHouseBlue);
    p.fillRect(img.rect(), g);
    // Soft hills and the road on the right
    QPainterPath hills;
    hills.moveTo(560, H);
    hills.cubicTo(660, 40, 760, 70, 840, 52);
    hills.cubicTo(916, 36, 974, 58, W, 50);
    hills.lineTo(W, H);
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xFF, 0xFF, 70));
    p.drawPath(hills);
    QPainterPath road;
    road.moveTo(520, H);
    road.cubicTo(560, 84, 600, 84, 640, 84);
    road.lineTo(W, 84);
    road.lineTo(W, H);
    road.closeSubpath();
    p.setBrush(Vertical(82, 100, QColor(0x7A, 0x86, 0x96), QColor(0x4E, 0x58, 0x66)));
    p.drawPath(road);
    p.setBrush(QColor(255, 255, 255, 220));
    for (int x = 600; x < W; x += 46)
        p.drawRect(QRectF(x, 89, 24, 3));
    // Driving to the right in the near lane: right-hand traffic
    DrawCarSide(p, QRectF(760, 59, 84, 42), QColor(0xE8, 0x3A, 0x3A));
    QLinearGradient sheen(0, 0, 0, H);
    sheen.setColorAt(0, QColor(255, 255, 255, 60));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), sheen);
    Emblem(p, QPointF(52, 50), 28, Qt::white);
    ShadowText(p, QRectF(96, 10, 420, 56), "Karvello 驾考助手", Sans(38, true), Qt::white,
               Qt::AlignLeft | Qt::AlignVCenter);
    ShadowText(p, QRectF(98, 62, 420, 26), "Vorlenta2013标准版 · 科目一 · 科目四 理论考试训练", Sans(15),
               QColor(0xE8, 0xF2, 0xFF), Qt::AlignLeft | Qt::AlignVCenter);
    p.end();
    return img;
}

QImage DrawMainPage() {
    // Drawn at the size the home page shows it.
    constexpr int W = 838, H = 616;
    constexpr double cx = W / 2.0;
    QImage img = NewCanvas(W, H, Qt::white);
    QPainter p(&img);
    Smooth(p);
    QLinearGradient sky(0, 0, 0, H);
    sky.setColorAt(0, QColor(0xA9, 0xD0, 0xFF));
    sky.setColorAt(0.55, QColor(0xE6, 0xF2, 0xFF));
    sky.setColorAt(1, Qt::white);
    p.fillRect(img.rect(), sky);
    // Clouds
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    for (QPointF c : {QPointF(120, 80), QPointF(640, 60), QPointF(760, 120)}) {
        p.drawEllipse(c, 46, 20);
        p.drawEllipse(c + QPointF(30, -10), 30, 20);
        p.drawEllipse(c + QPointF(-30, 4), 28, 14);
    }
    // Green fields and the road
    QPainterPath field;
    field.moveTo(0, 330);
    field.cubicTo(220, 290, 556, 310, W, 300);
    field.lineTo(W, H);
    field.lineTo(0, H);
    field.closeSubpath();
    p.setBrush(Vertical(300, H, QColor(0x9C, 0xD6, 0x8A), QColor(0x5E, 0xAE, 0x5A)));
    p.drawPath(field);
    // A two-way road, our car in the middle of the picture in the right-hand lane
    PerspectiveRoad(p, QRectF(cx - 420, 306, 560, H - 306), cx);
    DrawCarRear(p, QPointF(cx, 530), 150, QColor(0x2F, 0x78, 0xD8), false);

    ShadowText(p, QRectF(0, 120, W, 60), "欢迎使用 Karvello 驾考助手", Serif(40, true), Qt::white);
    TextIn(p, QRectF(0, 182, W, 30), "选择题库，练习、模拟考试，轻松通过理论考试", Sans(19),
           QColor(0x1E, 0x4A, 0x86));

    struct Card {
        QRectF rect;
        QString title, lines;
        QColor accent;
    };
    const Card cards[] = {
        {QRectF(60, 240, 300, 140), "科目一", "道路交通安全法律、法规\n和相关知识", QColor(0x1E, 0x6F, 0xD9)},
        {QRectF(W - 360, 240, 300, 140), "科目四", "安全文明驾驶常识", QColor(0x1A, 0x9E, 0x6A)},
    };
    for (const Card& c : cards) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawRoundedRect(c.rect.translated(3, 5), 16, 16);
        p.setBrush(QColor(255, 255, 255, 240));
        p.setPen(QPen(c.accent, 2));
        p.drawRoundedRect(c.rect, 16, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(c.accent);
        p.drawRoundedRect(QRectF(c.rect.left(), c.rect.top(), c.rect.width(), 46), 16, 16);
        p.drawRect(QRectF(c.rect.left(), c.rect.top() + 26, c.rect.width(), 20));
        TextIn(p, QRectF(c.rect.left(), c.rect.top(), c.rect.width(), 46), c.title, Sans(24, true),
               Qt::white);
        TextIn(p, QRectF(c.rect.left(), c.rect.top() + 50, c.rect.width(), 86), c.lines, Sans(19), kInk);
    }
    Badge(p, QRectF(cx - 190, H - 48, 380, 34), 17, QColor(255, 255, 255, 215), "请从左侧菜单选择练习方式",
          Sans(17, true), kDeepBlue);
    p.end();
    return img;
}

QImage DrawVehicleClass(int kind) {
    QImage img = NewCanvas(300, 200, Qt::white);
    QPainter p(&img);
    Smooth(p);
    p.fillRect(img.rect(), Vertical(0, 200, QColor(0xE4, 0xF0, 0xFF), kHouseBlue));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8A, 0x94, 0xA2));
    p.drawRect(QRectF(0, 136, 300, 22));
    p.setBrush(Qt::white);
    for (int x = 10; x < 300; x += 50)
        p.drawRect(QRectF(x, 145, 26, 4));
    QString title, classes;
    if (kind == 0) {
        DrawCarSide(p, QRectF(45, 56, 210, 105), QColor(0xE2, 0x3B, 0x3B));
        title = "小车类";
        classes = "C1 / C2 / C3 / C4 / C5";
    } else if (kind == 1) {
        DrawTruckSide(p, QRectF(35, 46, 230, 115), QColor(0x2F, 0x6E, 0xD0), QColor(0xF0, 0xA0, 0x30));
        title = "货车类";
        classes = "B2 / A2";
    } else {
        DrawBusSide(p, QRectF(35, 46, 230, 115), QColor(0x1F, 0x9E, 0x6E));
        title = "客车类";
        classes = "A1 / A3 / B1";
    }
    TextIn(p, QRectF(0, 8, 300, 36), title, Sans(26, true), kDeepBlue);
    Badge(p, QRectF(60, 166, 180, 26), 13, QColor(255, 255, 255, 220), classes, Sans(16, true), kInk);
    p.end();
    return img;
}

QImage DrawResultFace(bool passed) {
    QImage img = NewCanvas(120, 120, Qt::white);
    QPainter p(&img);
    Smooth(p);
    const QPointF c(60, 60);
    QRadialGradient g(QPointF(48, 42), 70);
    if (passed) {
        g.setColorAt(0, QColor(0xFF, 0xE8, 0x7A));
        g.setColorAt(1, QColor(0xF5, 0xA6, 0x23));
    } else {
        g.setColorAt(0, QColor(0xCF, 0xDD, 0xEE));
        g.setColorAt(1, QColor(0x7E, 0x98, 0xB8));
    }
    p.setPen(QPen(passed ? QColor(0xC9, 0x7A, 0x10) : QColor(0x55, 0x6E, 0x8E), 3));
    p.setBrush(g);
    p.drawEllipse(c, 54, 54);
    const QColor ink(0x3A, 0x2A, 0x1A);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    if (passed) {
        // Happy closed eyes
        p.setPen(QPen(ink, 5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(30, 38, 20, 16), 20 * 16, 140 * 16);
        p.drawArc(QRectF(70, 38, 20, 16), 20 * 16, 140 * 16);
        QPainterPath mouth;
        mouth.moveTo(34, 70);
        mouth.quadTo(60, 102, 86, 70);
        mouth.closeSubpath();
        p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(0xC8, 0x3A, 0x2A));
        p.drawPath(mouth);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0x7A, 0x6A, 120));
        p.drawEllipse(QPointF(28, 68), 9, 6);
        p.drawEllipse(QPointF(92, 68), 9, 6);
    } else {
        p.drawEllipse(QPointF(42, 50), 6, 7);
        p.drawEllipse(QPointF(78, 50), 6, 7);
        p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(30, 36), QPointF(48, 32));
        p.drawLine(QPointF(90, 36), QPointF(72, 32));
        p.setBrush(Qt::NoBrush);
        QPainterPath mouth;
        mouth.moveTo(38, 88);
        mouth.quadTo(60, 68, 82, 88);
        p.drawPath(mouth);
        // A tear
        QPainterPath tear;
        tear.moveTo(84, 58);
        tear.cubicTo(88, 66, 90, 72, 84, 74);
        tear.cubicTo(78, 72, 80, 66, 84, 58);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x4A, 0xA8, 0xF0));
        p.drawPath(tear);
    }
    p.end();
    // Drawn large for smooth curves, shipped at the 48 x 48 the result window shows.
    return img.scaled(48, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage DrawListTile(int state) {
    QImage img = NewCanvas(800, 40, Qt::white);
    QPainter p(&img);
    Smooth(p);
    struct Look {
        QColor top, bottom, border, accent;
    };
    // Normal, focused, pressed
    const Look looks[] = {
        {QColor(0xFF, 0xFF, 0xFF), QColor(0xF2, 0xF7, 0xFF), QColor(0xD4, 0xE4, 0xF8), kHouseBlue},
        {QColor(0xEE, 0xF6, 0xFF), kHouseBlue, QColor(0x8F, 0xBC, 0xF0), QColor(0x4A, 0x8E, 0xE0)},
        {QColor(0x9C, 0xC4, 0xF4), QColor(0xB8, 0xD6, 0xFC), QColor(0x5E, 0x96, 0xDA), kDeepBlue},
    };
    const Look& look = looks[state == 0 ? 0 : (state == 1 ? 1 : 2)];
    p.fillRect(img.rect(), Vertical(0, 40, look.top, look.bottom));
    if (state == 2) // pressed in: a shadow under the top edge
        p.fillRect(QRectF(0, 0, 800, 8), Vertical(0, 8, QColor(0, 0, 0, 50), QColor(0, 0, 0, 0)));
    p.setPen(QPen(look.border, 1));
    p.drawLine(QPointF(0, 39.5), QPointF(800, 39.5));
    p.setPen(Qt::NoPen);
    p.setBrush(look.accent);
    p.drawRect(QRectF(0, 0, 5, 40));
    p.drawEllipse(QPointF(20, 20), 4, 4);
    p.end();
    return img;
}

std::vector<float> SynthRightSound() {
    // Two bell-like notes a fifth apart (C6 then G6), the second ringing a little longer.
    const double dur = 0.48;
    std::vector<float> out(size_t(dur * kSoundRate));
    struct Note {
        double start, freq, decay;
    };
    const Note notes[] = {{0.0, 1046.50, 0.09}, {0.12, 1567.98, 0.14}};
    const double partials[][2] = {{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.12}, {4.2, 0.05}};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kSoundRate;
        double v = 0;
        for (const Note& n : notes) {
            const double tn = t - n.start;
            if (tn < 0) continue;
            for (const auto& pr : partials)
                v += pr[1] * Envelope(tn, 0.004, n.decay / pr[0] * 1.5) *
                     std::sin(2 * M_PI * n.freq * pr[0] * tn);
        }
        const double fadeOut = std::min(1.0, (dur - t) / 0.03);
        out[i] = float(0.42 * v * fadeOut);
    }
    return out;
}

std::vector<float> SynthWrongSound() {
    // A low tone gliding down, built from odd partials (a soft square) with a gentle tremolo.
    const double dur = 0.42;
    std::vector<float> out(size_t(dur * kSoundRate));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kSoundRate;
        const double f = 220.0 * std::pow(150.0 / 220.0, t / dur);
        phase += 2 * M_PI * f / kSoundRate;
        double v = 0;
        for (int k = 1; k <= 9; k += 2)
            v += std::sin(k * phase) / (k * k * 0.6 + 0.4);
        const double attack = std::min(1.0, t / 0.02);
        const double release = std::min(1.0, (dur - t) / 0.12);
        const double tremolo = 0.85 + 0.15 * std::sin(2 * M_PI * 18 * t);
        out[i] = float(0.45 * v * attack * release * tremolo);
    }
    return out;
}

} // namespace media
