// The two web panes of the main window and the connectivity check that switches them.
#include "Panel.h"
#include "PictureBox.h"
#include "WebPane.h"
#include "uConnectURLThread.h"
#include "uMain.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

namespace {

// Moving the window as if its caption were dragged; tests watch it through a seam.
std::function<void(QWidget*)>& windowMove() {
    static std::function<void(QWidget*)> move = [](QWidget* w) {
        if (QWindow* h = w->windowHandle()) h->startSystemMove();
    };
    return move;
}

// Sees the mouse presses on the head picture.
class THeadPress : public QObject {
public:
    explicit THeadPress(TfrmMain* form) : QObject(form), form_(form), window_(form) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The head picture's hide events come while the window is torn down: then stand back.
        if (window_->property(kMainWindowEnding).toBool()) return false;
        if (watched == form_->imgHead && e->type() == QEvent::MouseButtonPress) {
            const auto* m = static_cast<QMouseEvent*>(e);
            form_->imgHeadMouseDown(m->button(), m->buttons(), m->modifiers());
            return true;
        }
        return false;
    }

private:
    TfrmMain* form_;
    QObject* window_; // the same object, reached without the window's own part
};

TWebPane* paneOf(TfrmMain* form, bool head) {
    const QString name = head ? QStringLiteral("headWebPane") : QStringLiteral("mainPageWebPane");
    if (auto* p = form->findChild<TWebPane*>(name, Qt::FindDirectChildrenOnly)) return p;
    TWebPane* p = head ? new TWebPane(form->pnlHead, form->imgHead, form->wbHead, form)
                       : new TWebPane(form->tsMainPage, form->imgMainPage, form->wbMainPage, form);
    p->setObjectName(name);
    QPointer<TfrmMain> f(form);
    p->SetDocumentComplete([f, head] {
        if (!f) return;
        if (head)
            f->wbHeadDocumentComplete();
        else
            f->wbMainPageDocumentComplete();
    });
    if (head) form->imgHead->installEventFilter(new THeadPress(form));
    return p;
}

// Events that arrive meanwhile may run other handlers, even another document-complete.
void styleDocument(TWebPane* pane) {
    QCoreApplication::processEvents();
    if (IWebView* v = pane->View()) v->RunScript(BodyStyleScript(), {});
    QCoreApplication::processEvents();
}

} // namespace

void SetWindowMoveForTests(std::function<void(QWidget*)> move) {
    windowMove() = move ? std::move(move) : [](QWidget* w) {
        if (QWindow* h = w->windowHandle()) h->startSystemMove();
    };
}

void TfrmMain::ShowHeadPane(bool showWeb, const QString& url) {
    paneOf(this, true)->Show(showWeb, url);
}

void TfrmMain::ShowMainPagePane(bool showWeb, const QString& url) {
    paneOf(this, false)->Show(showWeb, url);
}

void TfrmMain::wbHeadDocumentComplete() {
    styleDocument(paneOf(this, true));
}

void TfrmMain::wbMainPageDocumentComplete() {
    styleDocument(paneOf(this, false));
}

void TfrmMain::imgHeadMouseDown(Qt::MouseButton button, Qt::MouseButtons buttons,
                                Qt::KeyboardModifiers shift) {
    Q_UNUSED(button);
    Q_UNUSED(shift);
    if (buttons & Qt::LeftButton) imgHead->releaseMouse();
    windowMove()(this);
}

void TfrmMain::StartConnectivityCheck(bool checkHead, bool checkMainPage) {
    QPointer<TfrmMain> self(this);
    TConnectURLThread::Start(this, checkHead, checkMainPage, [self](bool reachable, bool head, bool main) {
        if (!self) return;
        if (main) self->ShowMainPagePane(reachable, reachable ? self->MainPagePaneUrl : QString());
        if (head) self->ShowHeadPane(reachable, reachable ? self->HeadPaneUrl : QString());
    });
}
