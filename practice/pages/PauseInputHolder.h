#pragma once
// Holds the learner's input to one window while a pause runs, and hands it on afterwards: every
// mouse button and key event, once each, in the order it came, to the widget it was meant for.
//
// It sees input through an application-wide event filter, before any widget does. While holding,
// input for the window is kept (a copy) and goes no further. Release() hands the kept input on one
// event at a time; an event that starts a new hold (an answer starting the next pause) stops the
// handing-on, and the rest waits for the next Release(). Input that arrives while kept input is
// being handed on queues behind it, so a new key never overtakes an older one; only a modal box
// opened by handed-on input takes its own input at once.
//
// Input that is let through goes to `KeyPreview` first (the window's key preview); when that
// returns true the event is consumed.
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>

class QEvent;
class QWidget;

class TPauseInputHolder : public QObject {
    Q_OBJECT
public:
    // Holds input for the window of `owner` (whatever window it is in when the input comes).
    explicit TPauseInputHolder(QWidget* owner);
    ~TPauseInputHolder() override;

    void Hold();
    // Ends the hold and hands on what was kept (until an event starts a new hold).
    void Release();
    bool Holding() const { return holding_; }
    std::size_t HeldCount() const { return held_.size(); }

    std::function<bool(QObject* target, QEvent* event)> KeyPreview;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isInputForOwner(QObject* watched) const;

    QWidget* owner_;
    bool holding_ = false;
    bool handingOn_ = false;
    const QEvent* handingOnEvent_ = nullptr;
    struct Held {
        QPointer<QObject> target;
        std::unique_ptr<QEvent> event;
    };
    std::deque<Held> held_;
};
