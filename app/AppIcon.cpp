#include "AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace {

// Design space: 256 x 256.
constexpr double kTileX = 16, kTileW = 224, kTileRadius = 48;
const QColor kTileTop(0x2F, 0x80, 0xED), kTileBottom(0x16, 0x56, 0xB8);
constexpr double kWheelX = 120, kWheelY = 118, kWheelR = 70, kWheelStroke = 20, kHubR = 22, kSpoke = 18;
constexpr double kBadgeX = 190, kBadgeY = 190, kBadgeR = 42, kBadgeRing = 8;
const QColor kBadge(0x27, 0xAE, 0x60);
const double kTick[3][2] = {{168, 191}, {184, 207}, {213, 174}};
constexpr double kTickStroke = 12;

QPen roundPen(const QColor& c, double w) {
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

QString n(double v) {
    return QString::number(v, 'g', 6);
}

} // namespace

QImage AppIconImage(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);

    QLinearGradient tile(0, kTileX, 0, kTileX + kTileW);
    tile.setColorAt(0, kTileTop);
    tile.setColorAt(1, kTileBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(kTileX, kTileX, kTileW, kTileW), kTileRadius, kTileRadius);

    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(Qt::white, kWheelStroke));
    p.drawEllipse(QPointF(kWheelX, kWheelY), kWheelR, kWheelR);
    p.setPen(roundPen(Qt::white, kSpoke));
    p.drawLine(QPointF(kWheelX - kWheelR, kWheelY), QPointF(kWheelX + kWheelR, kWheelY));
    p.drawLine(QPointF(kWheelX, kWheelY), QPointF(kWheelX, kWheelY + kWheelR));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(kWheelX, kWheelY), kHubR, kHubR);

    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(kBadgeX, kBadgeY), kBadgeR + kBadgeRing, kBadgeR + kBadgeRing);
    p.setBrush(kBadge);
    p.drawEllipse(QPointF(kBadgeX, kBadgeY), kBadgeR, kBadgeR);
    QPainterPath tick;
    tick.moveTo(kTick[0][0], kTick[0][1]);
    tick.lineTo(kTick[1][0], kTick[1][1]);
    tick.lineTo(kTick[2][0], kTick[2][1]);
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(Qt::white, kTickStroke));
    p.drawPath(tick);
    p.end();
    return img;
}

QByteArray AppIconSvg() {
    const QString hub = n(kWheelX) + u',' + n(kWheelY);
    QString s;
    s += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 "
                        "0 256 256\">\n"
                        "  <defs><linearGradient id=\"tile\" x1=\"0\" y1=\"%1\" x2=\"0\" y2=\"%2\" "
                        "gradientUnits=\"userSpaceOnUse\">"
                        "<stop offset=\"0\" stop-color=\"%3\"/><stop offset=\"1\" "
                        "stop-color=\"%4\"/></linearGradient></defs>\n")
             .arg(n(kTileX), n(kTileX + kTileW), kTileTop.name(), kTileBottom.name());
    s += QStringLiteral(
             "  <rect x=\"%1\" y=\"%1\" width=\"%2\" height=\"%2\" rx=\"%3\" fill=\"url(#tile)\"/>\n")
             .arg(n(kTileX), n(kTileW), n(kTileRadius));
    s +=
        QStringLiteral(
            "  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"%4\"/>\n")
            .arg(n(kWheelX), n(kWheelY), n(kWheelR), n(kWheelStroke));
    s += QStringLiteral(
             "  <path d=\"M%1,%3 H%2 M%4 V%5\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"%6\" "
             "stroke-linecap=\"round\"/>\n")
             .arg(n(kWheelX - kWheelR), n(kWheelX + kWheelR), n(kWheelY), hub, n(kWheelY + kWheelR),
                  n(kSpoke));
    s += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"#ffffff\"/>\n")
             .arg(n(kWheelX), n(kWheelY), n(kHubR));
    s += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"#ffffff\"/>\n")
             .arg(n(kBadgeX), n(kBadgeY), n(kBadgeR + kBadgeRing));
    s += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>\n")
             .arg(n(kBadgeX), n(kBadgeY), n(kBadgeR), kBadge.name());
    s += QStringLiteral(
             "  <polyline points=\"%1,%2 %3,%4 %5,%6\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"%7\" "
             "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n")
             .arg(n(kTick[0][0]), n(kTick[0][1]), n(kTick[1][0]), n(kTick[1][1]), n(kTick[2][0]),
                  n(kTick[2][1]), n(kTickStroke));
    s += QStringLiteral("</svg>\n");
    return s.toUtf8();
}
