#include "FocusMark.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>

namespace {

// A focus frame is left out of the accessible tree and lets the mouse through; it follows its
// control's moves and size. Drawn here: the style draws none of its own.
// Puts the frame above its control, two pixels outside it: the control's own look stays whole.
class TFrameStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_FocusFrame_AboveWidget) return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin) return 2;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

class TFocusFrame : public QFocusFrame {
public:
    explicit TFocusFrame(QWidget* parent) : QFocusFrame(parent) {
        auto* style = new TFrameStyle;
        style->setParent(this);
        setStyle(style);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x1E, 0x63, 0xC9), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
};

class TFocusMark : public QObject {
public:
    explicit TFocusMark(QApplication* app) : QObject(app) {
        app->installEventFilter(this);
        connect(app, &QApplication::focusChanged, this, [this] { follow(); });
    }
    bool shown() const { return keyboard_ && frame_ && frame_->widget(); }
    QWidget* widget() const { return shown() ? frame_->widget() : nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress: {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (!watched->isWidgetType()) break;
            const bool moves =
                k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::AltModifier);
            if (moves && !keyboard_) {
                keyboard_ = true;
                follow();
            }
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !k->isAutoRepeat() &&
                k->modifiers() == Qt::NoModifier && pressFocused(static_cast<QWidget*>(watched)))
                return true;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (keyboard_) {
                keyboard_ = false;
                follow();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Return on a focused button of a window that is no dialog: its click.
    static bool pressFocused(QWidget* target) {
        auto* b = qobject_cast<QAbstractButton*>(target);
        if (!b || b != QApplication::focusWidget() || !b->isEnabled() || !b->isVisible()) return false;
        if (qobject_cast<QDialog*>(b->window())) return false;
        b->click();
        return true;
    }

    void follow() {
        QWidget* w = keyboard_ ? QApplication::focusWidget() : nullptr;
        if (w && (w->isWindow() || !w->isVisible())) w = nullptr;
        if (!w) {
            if (frame_) frame_->setWidget(nullptr);
            return;
        }
        if (!frame_) frame_ = new TFocusFrame(w); // reparented beside its control by setWidget
        frame_->setWidget(w);
        frame_->show();
        frame_->raise();
    }

    bool keyboard_ = false;
    QPointer<QFocusFrame> frame_; // goes with the window it was last put in
};

QPointer<TFocusMark> gMark;

} // namespace

void InstallFocusMark() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || gMark) return;
    gMark = new TFocusMark(app);
}

bool FocusMarkShown() {
    return gMark && gMark->shown();
}

QWidget* FocusMarkWidget() {
    return gMark ? gMark->widget() : nullptr;
}
