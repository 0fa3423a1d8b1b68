#include "Panel.h"

#include <QLinearGradient>
#include <QPainter>

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
}

void TPanel::setColor(const QColor& c) {
    setGradient(c, QColor());
}

void TPanel::setGradient(const QColor& top, const QColor& bottom) {
    top_ = top;
    bottom_ = bottom;
    update();
}

void TPanel::setBorder(int width, const QColor& color) {
    borderWidth_ = width < 0 ? 0 : width;
    borderColor_ = color;
    setContentsMargins(borderWidth_, borderWidth_, borderWidth_, borderWidth_);
    update();
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    if (borderWidth_ > 0 && borderColor_.isValid()) p.fillRect(r, borderColor_);
    const QRect inner = r.adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
    if (top_.isValid()) {
        if (bottom_.isValid()) {
            QLinearGradient g(inner.topLeft(), inner.bottomLeft());
            g.setColorAt(0, top_);
            g.setColorAt(1, bottom_);
            p.fillRect(inner, g);
        } else {
            p.fillRect(inner, top_);
        }
    }
}
