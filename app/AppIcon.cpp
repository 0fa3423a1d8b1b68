#include "AppIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

QImage DrawAppIcon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, QColor(0x4A, 0x90, 0xE6));
    g.setColorAt(1, QColor(0x1F, 0x5F, 0xC0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 7, 7);
    QPen rim(Qt::white, 3.2);
    p.setPen(rim);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 10.5, 10.5);
    p.setPen(QPen(Qt::white, 2.8, Qt::SolidLine, Qt::RoundCap));
    // Three spokes from the hub.
    for (double a : {180.0, 0.0, 90.0}) {
        const double r = a * M_PI / 180.0;
        p.drawLine(QPointF(16, 16), QPointF(16 + 10 * std::cos(r), 16 + 10 * std::sin(r)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 16), 3.4, 3.4);
    return img;
}

QIcon AppIcon() {
    QIcon icon;
    for (int s : {16, 22, 24, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(DrawAppIcon(s)));
    return icon;
}
