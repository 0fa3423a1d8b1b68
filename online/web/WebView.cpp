// The browser control of the web panes over the browser engine. The panes show banner pages and
// nothing else: no windows of their own, no dialogs, no permissions, no plugins, no local files,
// no downloads, and nothing kept on disk (the shaders Qt and the driver compile for the pages go to
// the run's cache folder, see WebPane.cpp).
#include "WebView.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QWindow>

#include <csignal>
#include <set>
#include <unistd.h>

namespace {

bool webScheme(const QUrl& url) {
    const QString s = url.scheme().toLower();
    return s == u"http" || s == u"https";
}

// Requests of the pages: the web only (and the page's own inline data).
class TRequestFilter : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QString s = info.requestUrl().scheme().toLower();
        if (!(s == u"http" || s == u"https" || s == u"data" || s == u"blob")) info.block(true);
    }
};

// One profile for both panes: in memory only, so nothing of the pages stays on disk.
QWebEngineProfile* paneProfile() {
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(QCoreApplication::instance());
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        profile->setUrlRequestInterceptor(new TRequestFilter(profile));
        QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                         [](QWebEngineDownloadRequest* d) { d->cancel(); });
        QWebEngineSettings* s = profile->settings();
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
        s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
        s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
        s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    }
    return profile;
}

class TPanePage : public QWebEnginePage {
public:
    explicit TPanePage(QObject* parent) : QWebEnginePage(paneProfile(), parent) {
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl& origin, QWebEnginePage::Feature f) {
                    setFeaturePermission(origin, f, QWebEnginePage::PermissionDeniedByUser);
                });
        connect(this, &QWebEnginePage::fullScreenRequested, this,
                [](QWebEngineFullScreenRequest r) { r.reject(); });
        connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
                [](QWebEngineFileSystemAccessRequest r) { r.reject(); });
        connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
                [](QWebEngineRegisterProtocolHandlerRequest r) { r.reject(); });
    }

protected:
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override { return webScheme(url); }
};

// The memory a process has of its own (heap, the page's document and scripts), not the libraries
// it shares with others; -1 when it cannot be read.
qint64 privateMemory(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:")) return line.mid(8).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// How often a pane's renderer is weighed.
constexpr int kWeighMs = 250;

class TWebView;
// The views alive, so that a renderer two panes share is not ended for one of them.
std::set<TWebView*>& liveViews() {
    static std::set<TWebView*> views;
    return views;
}

// The engine draws through OpenGL, and a window that gains such a child is made anew by Qt with
// another kind of native window: docks and tools that hold the main window's id lose it. So the
// engine's view lives in a window of its own, laid into the main window as a child window over the
// place the pane gives it, following that place's geometry and visibility.
class THostWindow : public QObject {
public:
    THostWindow(QWidget* place, QWidget* host) : QObject(host), place_(place), host_(host) {
        for (QWidget* w = place_; w; w = w->isWindow() ? nullptr : w->parentWidget())
            w->installEventFilter(this);
        host_->installEventFilter(this);
        host_->winId();
        LayIn();
        Follow();
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The engine's drawing part joins the view later, and Qt then makes the host's native
        // window anew (as it would have made the main window's): the new one is laid in at once.
        if (watched == host_) {
            if (e->type() == QEvent::WinIdChange) LayIn();
            return false;
        }
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
            // After the place has taken its new state.
            QMetaObject::invokeMethod(this, &THostWindow::Follow, Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return false;
    }
    void LayIn() {
        QWidget* top = place_ ? place_->window() : nullptr;
        QWindow* own = host_ ? host_->windowHandle() : nullptr;
        if (!top || !own) return;
        top->winId();
        if (own->parent() != top->windowHandle()) own->setParent(top->windowHandle());
    }
    void Follow() {
        if (!place_ || !host_) return;
        QWidget* top = place_->window();
        host_->setGeometry(QRect(place_->mapTo(top, QPoint(0, 0)), place_->size()));
        const bool shown = place_->isVisible() && !place_->size().isEmpty();
        if (shown != host_->isVisible()) host_->setVisible(shown);
    }

private:
    QPointer<QWidget> place_, host_;
};

class TWebView : public IWebView {
public:
    explicit TWebView(QWidget* parent) {
        liveViews().insert(this);
        host_ = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
        host_->setObjectName(QStringLiteral("webViewWindow"));
        // Part of the main window: closing that one ends the program, whatever this one does.
        host_->setAttribute(Qt::WA_QuitOnClose, false);
        auto* hostLayout = new QVBoxLayout(host_);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        view_ = new QWebEngineView(host_);
        view_->setObjectName(QStringLiteral("webView"));
        view_->setPage(new TPanePage(view_));
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        view_->setAcceptDrops(false);
        hostLayout->addWidget(view_);
        if (parent) {
            new THostWindow(parent, host_);
            // The child window goes before the main window does, while that still has its own.
            QObject::connect(parent, &QObject::destroyed, host_, [host = host_] { delete host.data(); });
        }
        QObject::connect(view_->page(), &QWebEnginePage::loadFinished, view_, [this](bool ok) {
            if (complete_) complete_(ok);
        });
        weigh_ = new QTimer(view_);
        weigh_->setInterval(kWeighMs);
        QObject::connect(weigh_, &QTimer::timeout, view_, [this] { Weigh(); });
    }
    ~TWebView() override {
        liveViews().erase(this);
        delete host_.data();
    }

    QWidget* Widget() override { return view_; }
    void Navigate(const QUrl& url) override {
        if (!view_) return;
        view_->load(url);
        if (ceiling_ > 0) weigh_->start();
    }
    void SetMemoryCeiling(qint64 bytes, std::function<void()> exceeded) override {
        ceiling_ = bytes;
        exceeded_ = std::move(exceeded);
        if (ceiling_ <= 0 && view_) weigh_->stop();
    }
    void SetDocumentComplete(std::function<void(bool)> handler) override { complete_ = std::move(handler); }
    void RunScript(const QString& script, std::function<void(const QVariant&)> done) override {
        if (!view_) return;
        view_->page()->runJavaScript(script, [done = std::move(done)](const QVariant& v) {
            if (done) done(v);
        });
    }

private:
    qint64 RendererPid() const { return view_ ? view_->page()->renderProcessPid() : 0; }

    // A page past its ceiling is stopped where it is: its renderer is ended (it may be too busy
    // growing to take a request), which gives all its memory back at once.
    void Weigh() {
        const qint64 pid = RendererPid();
        if (pid <= 0 || privateMemory(pid) <= ceiling_) return;
        weigh_->stop();
        bool shared = false;
        for (TWebView* other : liveViews())
            shared = shared || (other != this && other->RendererPid() == pid);
        view_->page()->triggerAction(QWebEnginePage::Stop);
        if (shared)
            view_->load(QUrl(QStringLiteral("about:blank")));
        else
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        if (exceeded_) exceeded_();
    }

    QPointer<QWidget> host_;
    QPointer<QWebEngineView> view_;
    QTimer* weigh_ = nullptr; // goes with the view
    qint64 ceiling_ = 0;
    std::function<void(bool)> complete_;
    std::function<void()> exceeded_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) IWebView* KvCreateWebView2(QWidget* parent) {
    return new TWebView(parent);
}

static_assert(std::is_same_v<decltype(&KvCreateWebView2), CreateWebViewFn>);
