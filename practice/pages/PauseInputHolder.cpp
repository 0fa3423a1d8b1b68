#include "PauseInputHolder.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

TPauseInputHolder::TPauseInputHolder(QWidget* owner) : QObject(owner), owner_(owner) {
    qApp->installEventFilter(this);
}

TPauseInputHolder::~TPauseInputHolder() {
    if (qApp) qApp->removeEventFilter(this);
}

bool TPauseInputHolder::isInputForOwner(QObject* watched) const {
    return watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == owner_->window();
}

void TPauseInputHolder::Hold() {
    holding_ = true;
}

void TPauseInputHolder::Release() {
    holding_ = false;
    // Called again from input it hands on (a box, a nested pause): the outer loop goes on.
    if (handingOn_) return;
    handingOn_ = true;
    while (!holding_ && !held_.empty()) {
        Held h = std::move(held_.front());
        held_.pop_front();
        if (!h.target) continue; // its widget is gone
        handingOnEvent_ = h.event.get();
        QCoreApplication::sendEvent(h.target, h.event.get());
        handingOnEvent_ = nullptr;
    }
    handingOn_ = false;
}

bool TPauseInputHolder::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        break;
    default:
        return false;
    }
    if (!isInputForOwner(watched)) return false;
    // The event being handed on passes (also on its way up to the parents); anything newer waits
    // behind what is still kept, unless a box opened by handed-on input has taken over.
    const bool queueBehind = handingOn_ && event != handingOnEvent_ && !QApplication::activeModalWidget();
    if (holding_ || queueBehind) {
        held_.push_back({QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone())});
        return true;
    }
    return KeyPreview && KeyPreview(watched, event);
}
