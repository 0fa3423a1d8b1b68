#include "uAnswerLabel.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {
constexpr int kSmallestAnswerFont = 10;
} // namespace

int FittedPixelSize(QFont font, const QString& text, int width, int largest, int smallest) {
    for (int px = largest; px > smallest; --px) {
        font.setPixelSize(px);
        const QFontMetrics m(font);
        if (std::max(m.horizontalAdvance(text), m.boundingRect(text).right() + 1) <= width) return px;
    }
    return smallest;
}

TAnswerLabel::TAnswerLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

int TAnswerLabel::DrawnPixelSize() const {
    const int own = font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
    return FittedPixelSize(font(), text(), contentsRect().width(), own, std::min(own, kSmallestAnswerFont));
}

void TAnswerLabel::paintEvent(QPaintEvent*) {
    if (text().isEmpty()) return;
    QPainter p(this);
    // Smaller type stands on the baseline the label's own type would have, above the underline.
    const QRect r = contentsRect();
    const QFontMetrics own(font());
    const int baseline = r.top() + (r.height() - own.height()) / 2 + own.ascent();
    QFont f = font();
    f.setPixelSize(DrawnPixelSize());
    p.setFont(f);
    p.setPen(palette().color(foregroundRole()));
    p.drawText(QPoint(r.left(), baseline), text());
}
