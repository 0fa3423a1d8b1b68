#include "MovieKit.h"

#include "Paint.h"

#include <QRandomGenerator>

namespace media {

namespace {
constexpr double W = 480, H = 300;
}

double Clamp01(double v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

double Ease(double v) {
    v = Clamp01(v);
    return v * v * (3 - 2 * v);
}

void Caption(QPainter& p, const QString& text, int shade) {
    Badge(p, QRectF(10, H - 38, W - 20, 30), 8, QColor(0, 0, 0, shade), text, Sans(17, true), Qt::white);
}

void Stars(QPainter& p, quint32 seed, int count, double height, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QRandomGenerator rng(seed);
    for (int i = 0; i < count; ++i)
        p.drawEllipse(QPointF(rng.generateDouble() * W, rng.generateDouble() * height), 0.9, 0.9);
}

void Blinkers(QPainter& p, QPointF pos, double heading, std::initializer_list<QPointF> lamps) {
    p.save();
    p.translate(pos);
    p.rotate(heading);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xB0, 0x10));
    for (QPointF c : lamps)
        p.drawEllipse(c, 5, 5);
    p.restore();
}

} // namespace media
