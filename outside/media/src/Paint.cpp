#include "Paint.h"

#include <QtMath>

namespace media {

QFont Sans(double pixelSize, bool bold) {
    QFont f("Noto Sans CJK SC");
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont Serif(double pixelSize, bool bold) {
    QFont f("Noto Serif CJK SC");
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(bold);
    return f;
}

QImage NewCanvas(int width, int height, const QColor& fill) {
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

void Smooth(QPainter& p) {
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
}

void TextIn(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& colour,
            int flags) {
    p.save();
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, flags, text);
    p.restore();
}

void ShadowText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& colour,
                int flags) {
    p.save();
    p.setFont(font);
    QColor halo(0, 0, 0, 70);
    p.setPen(halo);
    for (QPointF d : {QPointF(1.5, 1.5), QPointF(2, 2.5), QPointF(0.5, 1.5)})
        p.drawText(box.translated(d), flags, text);
    p.setPen(colour);
    p.drawText(box, flags, text);
    p.restore();
}

void Badge(QPainter& p, const QRectF& box, double radius, const QColor& fill, const QString& text,
           const QFont& font, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
    TextIn(p, box, text, font, colour);
}

QPen RoundPen(const QColor& colour, double width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QLinearGradient Vertical(double y0, double y1, const QColor& top, const QColor& bottom) {
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

QRadialGradient Glow(QPointF centre, double radius, const QColor& colour) {
    QRadialGradient g(centre, radius);
    g.setColorAt(0, colour);
    QColor clear = colour;
    clear.setAlpha(0);
    g.setColorAt(1, clear);
    return g;
}

void MapUnitBox(QPainter& p, const QRectF& box, double design) {
    const double s = qMin(box.width(), box.height()) / design;
    p.translate(box.center());
    p.scale(s, s);
    p.translate(-design / 2, -design / 2);
}

QPainterPath RoundedRect(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QPainterPath RegularPolygon(QPointF centre, double radius, int sides, double startDegrees) {
    QPainterPath path;
    for (int i = 0; i < sides; ++i) {
        const double a = qDegreesToRadians(startDegrees + 360.0 * i / sides);
        const QPointF pt(centre.x() + radius * qCos(a), centre.y() + radius * qSin(a));
        i == 0 ? path.moveTo(pt) : path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

QPainterPath RoundedTriangle(QPointF centre, double side, double cornerRadius, bool pointUp) {
    // Corners of the triangle whose centroid is centre.
    const double h = side * qSqrt(3.0) / 2;
    const double dir = pointUp ? 1 : -1;
    const QPointF a(centre.x(), centre.y() - dir * 2 * h / 3);
    const QPointF b(centre.x() + side / 2, centre.y() + dir * h / 3);
    const QPointF c(centre.x() - side / 2, centre.y() + dir * h / 3);
    const QPointF pts[3] = {a, b, c};
    QPainterPath path;
    for (int i = 0; i < 3; ++i) {
        const QPointF prev = pts[(i + 2) % 3], cur = pts[i], next = pts[(i + 1) % 3];
        auto towards = [](QPointF from, QPointF to, double d) {
            const QPointF v = to - from;
            const double len = qSqrt(QPointF::dotProduct(v, v));
            return from + v * (d / len);
        };
        // The arc of radius r touching both sides at a 60 degree corner starts r*sqrt(3) from it.
        const double cut = cornerRadius * qSqrt(3.0);
        const QPointF in = towards(cur, prev, cut), out = towards(cur, next, cut);
        i == 0 ? path.moveTo(in) : path.lineTo(in);
        path.quadTo(cur, out);
    }
    path.closeSubpath();
    return path;
}

QPolygonF StarBurst(QPointF centre, int rays, double outer, double inner) {
    QPolygonF star;
    const int corners = 2 * rays;
    for (int i = 0; i < corners; ++i) {
        const double a = qDegreesToRadians(i * 360.0 / corners);
        const double r = i % 2 ? inner : outer;
        star << QPointF(centre.x() + r * qSin(a), centre.y() - r * qCos(a));
    }
    return star;
}

QPainterPath Waves(QPointF start, int humps, double step, double rise, double inset) {
    QPainterPath path(start);
    const double y = start.y();
    for (int i = 0; i < humps; ++i) {
        const double x = start.x() + i * step;
        path.cubicTo(x + inset, y - rise, x + (step - inset), y - rise, x + step, y);
    }
    return path;
}

QPainterPath Polylines(std::initializer_list<std::initializer_list<QPointF>> lines) {
    QPainterPath path;
    for (const auto& line : lines) {
        bool first = true;
        for (QPointF pt : line) {
            first ? path.moveTo(pt) : path.lineTo(pt);
            first = false;
        }
    }
    return path;
}

} // namespace media
