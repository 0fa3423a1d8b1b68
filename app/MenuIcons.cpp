#include "MenuIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace {

struct Badge {
    QColor top, bottom;
};

Badge badgeFor(int index) {
    switch (index) {
    case 24:
        return {QColor(0x4F, 0x9D, 0xF7), QColor(0x1E, 0x63, 0xC9)}; // home
    case 0:
        return {QColor(0x3F, 0xC1, 0xC9), QColor(0x15, 0x86, 0x93)}; // bank
    case 1:
        return {QColor(0x6C, 0xCB, 0x5F), QColor(0x2E, 0x8B, 0x35)}; // chapters
    case 2:
        return {QColor(0xFF, 0xB3, 0x47), QColor(0xE0, 0x7A, 0x10)}; // sequential
    case 3:
        return {QColor(0xA7, 0x7B, 0xF3), QColor(0x6A, 0x3F, 0xC7)}; // random
    case 6:
        return {QColor(0xF7, 0x6C, 0x6C), QColor(0xC9, 0x2F, 0x3A)}; // exam
    case 19:
        return {QColor(0x7D, 0x8F, 0xA9), QColor(0x47, 0x5A, 0x75)}; // keyboard
    case 7:
        return {QColor(0x5C, 0x7C, 0xE6), QColor(0x2D, 0x45, 0xA8)}; // law
    case 8:
        return {QColor(0xFF, 0xCF, 0x40), QColor(0xE8, 0x9B, 0x00)}; // signs
    case 25:
        return {QColor(0xFF, 0x8A, 0x65), QColor(0xD8, 0x43, 0x15)}; // wrong-question book
    case 26:
        return {QColor(0x4D, 0xC3, 0xA0), QColor(0x16, 0x8A, 0x6A)}; // exam history
    case 27:
        return {QColor(0x5E, 0xC8, 0xF2), QColor(0x1C, 0x7E, 0xB8)}; // smart practice
    case 28:
        return {QColor(0xF0, 0x6A, 0xB4), QColor(0xB8, 0x2E, 0x7E)}; // topics, stars and search
    default:
        return {};
    }
}

QPen glyphPen(qreal w) {
    return QPen(Qt::white, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawHome(QPainter& p) {
    QPainterPath roof;
    roof.moveTo(6.5, 15.5);
    roof.lineTo(16, 7.5);
    roof.lineTo(25.5, 15.5);
    p.setPen(glyphPen(2.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(roof);
    QPainterPath body;
    body.addRoundedRect(QRectF(9.5, 14.5, 13, 10.5), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(body);
    p.setBrush(QColor(0x1E, 0x63, 0xC9));
    p.drawRoundedRect(QRectF(14.2, 18.5, 3.6, 6.5), 1, 1);
}

void drawDatabase(QPainter& p) {
    p.setPen(Qt::NoPen);
    const QColor shade(0x15, 0x86, 0x93);
    for (int i = 2; i >= 0; --i) {
        const qreal y = 9 + i * 5.5;
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(8, y, 16, 6), 3, 3);
        p.setBrush(shade);
        p.drawEllipse(QRectF(9.5, y + 0.6, 13, 2.6));
    }
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(8, 6.5, 16, 5.5));
}

void drawBook(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath left, right;
    left.moveTo(15.2, 10);
    left.cubicTo(12, 8, 8.5, 8, 6, 9);
    left.lineTo(6, 23.5);
    left.cubicTo(8.5, 22.5, 12, 22.5, 15.2, 24.5);
    left.closeSubpath();
    right.moveTo(16.8, 10);
    right.cubicTo(20, 8, 23.5, 8, 26, 9);
    right.lineTo(26, 23.5);
    right.cubicTo(23.5, 22.5, 20, 22.5, 16.8, 24.5);
    right.closeSubpath();
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(QColor(0x2E, 0x8B, 0x35), 1.3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const qreal y = 12.5 + i * 3.5;
        p.drawLine(QPointF(8.5, y), QPointF(13, y + 0.6));
        p.drawLine(QPointF(19, y + 0.6), QPointF(23.5, y));
    }
}

void drawSequence(QPainter& p) {
    const QColor shade(0xE0, 0x7A, 0x10);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(6);
    f.setBold(true);
    p.setFont(f);
    for (int i = 0; i < 3; ++i) {
        const qreal y = 7.5 + i * 6.5;
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6, y, 5.5, 5.5));
        p.setPen(shade);
        p.drawText(QRectF(6, y, 5.5, 5.5), Qt::AlignCenter, QString::number(i + 1));
        p.setPen(glyphPen(2.2));
        p.drawLine(QPointF(14.5, y + 2.75), QPointF(i == 2 ? 21 : 25.5, y + 2.75));
    }
    // Arrow to the next item.
    p.setPen(glyphPen(1.8));
    p.drawLine(QPointF(24.5, 21.5), QPointF(24.5, 25.5));
    QPainterPath head;
    head.moveTo(22, 24);
    head.lineTo(24.5, 27);
    head.lineTo(27, 24);
    p.drawPath(head);
}

void drawDice(QPainter& p) {
    p.save();
    p.translate(16, 16);
    p.rotate(-12);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(-9, -9, 18, 18), 3.5, 3.5);
    p.setBrush(QColor(0x6A, 0x3F, 0xC7));
    const QPointF pips[] = {{-4.5, -4.5}, {4.5, -4.5}, {0, 0}, {-4.5, 4.5}, {4.5, 4.5}};
    for (const QPointF& c : pips)
        p.drawEllipse(c, 1.9, 1.9);
    p.restore();
}

void drawClipboard(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8, 7.5, 16, 19), 2.5, 2.5);
    const QColor shade(0xC9, 0x2F, 0x3A);
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(12, 5.5, 8, 4.5), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 6.8), 1.1, 1.1);
    p.setPen(QPen(shade, 2.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(11.5, 17.5);
    tick.lineTo(14.8, 21);
    tick.lineTo(20.8, 13.5);
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void drawKeyboard(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4.5, 9.5, 23, 14), 2.5, 2.5);
    p.setBrush(QColor(0x47, 0x5A, 0x75));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 5; ++col)
            p.drawRoundedRect(QRectF(6.8 + col * 3.9 + row * 1.2, 11.8 + row * 3.6, 2.7, 2.6), 0.6, 0.6);
    p.drawRoundedRect(QRectF(10, 19.2, 12, 2.4), 0.8, 0.8);
}

void drawScales(QPainter& p) {
    p.setPen(glyphPen(2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(16, 7), QPointF(16, 24));
    p.drawLine(QPointF(8, 10.5), QPointF(24, 10.5));
    p.drawLine(QPointF(11.5, 25), QPointF(20.5, 25));
    p.setPen(glyphPen(1.1));
    p.drawLine(QPointF(8, 10.5), QPointF(5.5, 17));
    p.drawLine(QPointF(8, 10.5), QPointF(10.5, 17));
    p.drawLine(QPointF(24, 10.5), QPointF(21.5, 17));
    p.drawLine(QPointF(24, 10.5), QPointF(26.5, 17));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath pans;
    pans.moveTo(4.5, 17);
    pans.arcTo(QRectF(4.5, 14, 7, 6), 180, 180);
    pans.closeSubpath();
    pans.moveTo(20.5, 17);
    pans.arcTo(QRectF(20.5, 14, 7, 6), 180, 180);
    pans.closeSubpath();
    p.drawPath(pans);
    p.drawEllipse(QPointF(16, 7), 1.8, 1.8);
}

void drawWarningSign(QPainter& p) {
    QPainterPath tri;
    tri.moveTo(16, 5.5);
    tri.lineTo(27, 25);
    tri.lineTo(5, 25);
    tri.closeSubpath();
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(tri);
    QPainterPath inner;
    inner.moveTo(16, 9.5);
    inner.lineTo(23.6, 23);
    inner.lineTo(8.4, 23);
    inner.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xD2, 0x3F));
    p.drawPath(inner);
    p.setBrush(QColor(0x22, 0x22, 0x22));
    p.drawRoundedRect(QRectF(15, 13, 2, 6), 1, 1);
    p.drawEllipse(QPointF(16, 21), 1.1, 1.1);
}

void drawWrongBook(QPainter& p) {
    // A notebook with a cross on its page.
    const QColor shade(0xD8, 0x43, 0x15);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8, 6, 17, 21), 2, 2);
    p.setBrush(shade.darker(110));
    p.drawRect(QRectF(10.5, 6, 1.6, 21));
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(6.5, 8.5 + i * 4.6, 3.2, 1.6), 0.8, 0.8);
    p.setPen(QPen(shade, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14.8, 12.5), QPointF(21.2, 18.9));
    p.drawLine(QPointF(21.2, 12.5), QPointF(14.8, 18.9));
    p.setPen(QPen(shade.lighter(130), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14.5, 23), QPointF(22, 23));
}

void drawScoreChart(QPainter& p) {
    // Axes, a rising line of scores and the dashed pass line.
    p.setPen(glyphPen(2));
    p.setBrush(Qt::NoBrush);
    QPainterPath axes;
    axes.moveTo(7, 6.5);
    axes.lineTo(7, 25);
    axes.lineTo(26, 25);
    p.drawPath(axes);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.3, Qt::DashLine, Qt::FlatCap));
    p.drawLine(QPointF(9, 10.5), QPointF(25.5, 10.5));
    p.setPen(glyphPen(2.2));
    QPainterPath line;
    line.moveTo(9.5, 21.5);
    line.lineTo(14, 16.5);
    line.lineTo(18, 19);
    line.lineTo(24, 9);
    p.drawPath(line);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (const QPointF& c : {QPointF(14, 16.5), QPointF(18, 19), QPointF(24, 9)})
        p.drawEllipse(c, 1.8, 1.8);
}

void drawRepeatClock(QPainter& p) {
    // A clock face with a circling arrow: practice that comes back in time.
    p.setPen(glyphPen(2.2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(6.5, 6.5, 19, 19), 60 * 16, 280 * 16);
    QPainterPath head;
    head.moveTo(22.5, 5.5);
    head.lineTo(21.3, 9.6);
    head.lineTo(25.4, 10.2);
    p.drawPath(head);
    QPainterPath hands;
    hands.moveTo(16, 10.5);
    hands.lineTo(16, 16);
    hands.lineTo(20, 18.5);
    p.drawPath(hands);
}

void drawStar(QPainter& p) {
    // A five-pointed star: the kept questions, the drills and the search beside them.
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? 4.6 : 11.0;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(16 + r * std::cos(a), 17 + r * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(glyphPen(1.4));
    p.setBrush(Qt::white);
    p.drawPath(star);
}

} // namespace

QImage DrawMenuIcon(int index, int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    const Badge b = badgeFor(index);
    if (!b.top.isValid()) return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size / 32.0, size / 32.0);

    // Rounded badge with a soft top light.
    QLinearGradient g(0, 1, 0, 31);
    g.setColorAt(0, b.top);
    g.setColorAt(1, b.bottom);
    p.setPen(QPen(b.bottom.darker(115), 0.8));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1.4, 1.4, 29.2, 29.2), 7, 7);
    QLinearGradient shine(0, 1, 0, 16);
    shine.setColorAt(0, QColor(255, 255, 255, 90));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawRoundedRect(QRectF(2.2, 2.2, 27.6, 14), 6, 6);

    switch (index) {
    case 24:
        drawHome(p);
        break;
    case 0:
        drawDatabase(p);
        break;
    case 1:
        drawBook(p);
        break;
    case 2:
        drawSequence(p);
        break;
    case 3:
        drawDice(p);
        break;
    case 6:
        drawClipboard(p);
        break;
    case 19:
        drawKeyboard(p);
        break;
    case 7:
        drawScales(p);
        break;
    case 8:
        drawWarningSign(p);
        break;
    case 25:
        drawWrongBook(p);
        break;
    case 26:
        drawScoreChart(p);
        break;
    case 27:
        drawRepeatClock(p);
        break;
    case 28:
        drawStar(p);
        break;
    default:
        break;
    }
    return img;
}

namespace {

constexpr int kPredrawnSide = 32;

struct TPredrawn {
    std::mutex lock;
    std::map<int, QImage> icons;
};

TPredrawn& Predrawn() {
    static TPredrawn predrawn;
    return predrawn;
}

QImage TakePredrawn(int index) {
    TPredrawn& p = Predrawn();
    const std::lock_guard<std::mutex> hold(p.lock);
    const auto found = p.icons.find(index);
    if (found == p.icons.end()) return {};
    QImage icon = std::move(found->second);
    p.icons.erase(found);
    return icon;
}

// Draws an icon only at the sizes that are painted, when they are first painted: the start of the
// program need not draw every icon at every device pixel ratio.
class MenuIconEngine : public QIconEngine {
public:
    explicit MenuIconEngine(int index) : index_(index) {}

    QIconEngine* clone() const override { return new MenuIconEngine(index_); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(32, 32), QSize(64, 64)}; }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return side > 0 ? QSize(side, side) : QSize();
    }
    bool isNull() override { return false; }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        const int side = std::min(size.width(), size.height());
        if (side <= 0) return {};
        QPixmap& cached = drawn_[{side, mode == QIcon::Disabled || mode == QIcon::Selected ? int(mode) : 0}];
        if (cached.isNull()) {
            QImage img;
            if (side == kPredrawnSide && scale == 1.0 && mode != QIcon::Disabled && mode != QIcon::Selected)
                img = TakePredrawn(index_);
            if (img.isNull()) img = DrawMenuIcon(index_, side);
            img.setDevicePixelRatio(scale > 0 ? scale : 1.0);
            cached = QPixmap::fromImage(img);
            if (mode == QIcon::Disabled || mode == QIcon::Selected) {
                QStyleOption opt;
                opt.palette = QGuiApplication::palette();
                cached = QApplication::style()->generatedIconPixmap(mode, cached, &opt);
            }
        }
        return cached;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap pm = scaledPixmap(rect.size() * dpr, mode, state, dpr);
        painter->drawPixmap(rect, pm);
    }

private:
    int index_;
    std::map<std::pair<int, int>, QPixmap> drawn_; // by side in pixels and generated mode
};

} // namespace

QIcon MenuIcon(int index) {
    return QIcon(new MenuIconEngine(index));
}

void OfferPredrawnMenuIcon(int index, QImage icon) {
    if (icon.size() != QSize(kPredrawnSide, kPredrawnSide)) return;
    TPredrawn& p = Predrawn();
    const std::lock_guard<std::mutex> hold(p.lock);
    p.icons[index] = std::move(icon);
}
