#include "uPathBar.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kLeftPad = 12;
constexpr int kSepWidth = 22;
} // namespace

TPathBar::TPathBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pbMainPath"));
    setMouseTracking(true);
    QFont f = font();
    f.setPixelSize(14);
    f.setBold(true);
    setFont(f);
}

void TPathBar::SetItems(const QStringList& texts) {
    items_.clear();
    for (const QString& t : texts)
        if (!t.isEmpty()) items_ << t;
    actions_.assign(static_cast<std::size_t>(items_.size()), {});
    hover_ = -1;
    relayout();
    update();
}

void TPathBar::SetItemAction(int index, std::function<void()> action) {
    if (index >= 0 && index < static_cast<int>(actions_.size()))
        actions_[static_cast<std::size_t>(index)] = std::move(action);
}

bool TPathBar::GoBack() {
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it)
        if (*it) {
            const auto action = *it; // the action may set new items
            action();
            return true;
        }
    return false;
}

void TPathBar::relayout() {
    rects_.clear();
    const QFontMetrics fm(font());
    int x = kLeftPad;
    for (const QString& t : items_) {
        const int w = fm.horizontalAdvance(t) + 4;
        rects_.emplace_back(x, 0, w, height());
        x += w + kSepWidth;
    }
}

int TPathBar::ItemAt(QPoint p) const {
    for (std::size_t i = 0; i < rects_.size(); ++i)
        if (rects_[i].adjusted(0, 0, 0, height() - rects_[i].height()).contains(p))
            return static_cast<int>(i);
    return -1;
}

QRect TPathBar::ItemRect(int index) const {
    return index >= 0 && index < static_cast<int>(rects_.size()) ? rects_[static_cast<std::size_t>(index)]
                                                                 : QRect();
}

void TPathBar::paintEvent(QPaintEvent*) {
    if (rects_.size() != static_cast<std::size_t>(items_.size()) ||
        (!rects_.empty() && rects_[0].height() != height()))
        relayout();
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    g.setColorAt(1, QColor(0xD6, 0xE6, 0xF8));
    p.fillRect(rect(), g);
    p.setPen(QColor(0xC0, 0xDC, 0xFF));
    p.drawLine(0, height() - 1, width(), height() - 1);
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        QFont f = font();
        f.setUnderline(static_cast<int>(i) == hover_);
        p.setFont(f);
        p.setPen(QColor(0x00, 0x40, 0x80));
        p.drawText(rects_[i], Qt::AlignCenter, items_[static_cast<int>(i)]);
        if (i + 1 < rects_.size()) {
            p.setFont(font());
            p.setPen(QColor(0x60, 0x80, 0xA0));
            p.drawText(QRect(rects_[i].right() + 1, 0, kSepWidth, height()), Qt::AlignCenter,
                       QStringLiteral(">"));
        }
    }
}

void TPathBar::mouseMoveEvent(QMouseEvent* e) {
    const int h = ItemAt(e->position().toPoint());
    if (h != hover_) {
        hover_ = h;
        setCursor(h >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void TPathBar::leaveEvent(QEvent*) {
    if (hover_ != -1) {
        hover_ = -1;
        unsetCursor();
        update();
    }
}

void TPathBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const int i = ItemAt(e->position().toPoint());
    if (i < 0) return;
    emit itemClicked(i);
    if (i < static_cast<int>(actions_.size()) && actions_[static_cast<std::size_t>(i)]) {
        // A copy: the action may set new items, which drops the stored one.
        const std::function<void()> action = actions_[static_cast<std::size_t>(i)];
        action();
    }
}
