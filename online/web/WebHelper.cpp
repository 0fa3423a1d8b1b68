// karvello-web: the browser engine of the web panes, in a process of its own, so that the engine's
// start and its drawing never hold up the main window. Karvello starts it when a pane first shows a
// page and speaks to it over its standard input and output (WebChannel.h); each view's window is
// laid into the native window the program gives for the pane. The panes show banner pages and
// nothing else: no windows of their own, no dialogs, no permissions, no plugins, no local files, no
// downloads, and nothing kept on disk (the shaders Qt and the driver compile for the pages go to the
// run's cache folder, which the program names in XDG_CACHE_HOME).
#include "WebChannel.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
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

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/prctl.h>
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

// How often a view's renderer is weighed.
constexpr int kWeighMs = 250;

// One pane's view: a frameless window holding the engine's view, laid into the program's window.
class TPaneView : public QObject {
public:
    TPaneView(int id, quint64 window, QSize size, std::function<void(const QJsonObject&)> send)
        : id_(id), send_(std::move(send)) {
        host_.reset(new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint));
        host_->setObjectName(QStringLiteral("webViewWindow"));
        auto* layout = new QVBoxLayout(host_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new QWebEngineView(host_.get());
        view_->setPage(new TPanePage(view_));
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        view_->setAcceptDrops(false);
        layout->addWidget(view_);
        host_->resize(size);
        // Only X lays a window of one program into another's; elsewhere (offscreen) it stays apart.
        if (window != 0 && QGuiApplication::platformName() == u"xcb") {
            foreign_.reset(QWindow::fromWinId(static_cast<WId>(window)));
            host_->installEventFilter(this);
            host_->winId();
            LayIn();
        }
        host_->move(0, 0);
        host_->show();
        QObject::connect(view_->page(), &QWebEnginePage::loadFinished, this, [this](bool ok) {
            webchannel::THelperMessage m;
            m.view = id_;
            m.ok = ok;
            send_(webchannel::ToJson(m));
        });
        weigh_.setInterval(kWeighMs);
        QObject::connect(&weigh_, &QTimer::timeout, this, &TPaneView::Weigh);
    }
    ~TPaneView() override {
        weigh_.stop();
        host_.reset();
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        // The engine's drawing part joins the view later, and Qt then makes the host's native
        // window anew: the new one is laid in at once.
        if (watched == host_.get() && e->type() == QEvent::WinIdChange) LayIn();
        return false;
    }

    void Resize(QSize size) {
        host_->resize(size);
        host_->move(0, 0);
    }
    void Navigate(const QUrl& url) {
        view_->load(url);
        if (ceiling_ > 0) weigh_.start();
    }
    void SetCeiling(qint64 bytes) {
        ceiling_ = bytes;
        if (ceiling_ <= 0) weigh_.stop();
    }
    void Run(qint64 number, const QString& script) {
        view_->page()->runJavaScript(script, [id = id_, number, send = send_](const QVariant& v) {
            webchannel::THelperMessage m;
            m.kind = webchannel::THelperMessage::Kind::Value;
            m.view = id;
            m.number = number;
            m.value = v;
            QJsonObject o = webchannel::ToJson(m);
            // A value too large for a line is answered as none.
            if (webchannel::Encode(o).size() > webchannel::kMaxLine) {
                m.value = QVariant();
                o = webchannel::ToJson(m);
            }
            send(o);
        });
    }
    qint64 RendererPid() const { return view_->page()->renderProcessPid(); }

    static std::map<int, std::unique_ptr<TPaneView>>& Views() {
        static std::map<int, std::unique_ptr<TPaneView>> views;
        return views;
    }

private:
    void LayIn() {
        QWindow* own = host_->windowHandle();
        if (foreign_ && own && own->parent() != foreign_.get()) own->setParent(foreign_.get());
    }

    // A page past its ceiling is stopped where it is: its renderer is ended (it may be too busy
    // growing to take a request), which gives all its memory back at once.
    void Weigh() {
        const qint64 pid = RendererPid();
        if (pid <= 0 || privateMemory(pid) <= ceiling_) return;
        weigh_.stop();
        bool shared = false;
        for (const auto& [id, other] : Views())
            shared = shared || (id != id_ && other->RendererPid() == pid);
        view_->page()->triggerAction(QWebEnginePage::Stop);
        if (shared)
            view_->load(QUrl(QStringLiteral("about:blank")));
        else
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        webchannel::THelperMessage m;
        m.kind = webchannel::THelperMessage::Kind::OverCeiling;
        m.view = id_;
        send_(webchannel::ToJson(m));
    }

    int id_;
    std::function<void(const QJsonObject&)> send_;
    std::unique_ptr<QWindow> foreign_;
    std::unique_ptr<QWidget> host_;
    QWebEngineView* view_ = nullptr; // goes with the host
    QTimer weigh_;
    qint64 ceiling_ = 0;
};

// Reads the program's messages and writes the views' answers.
class TChannel : public QObject {
public:
    TChannel(int in, int out) : in_(in), out_(out), notifier_(in, QSocketNotifier::Read) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, this, &TChannel::Read);
    }
    void Send(const QJsonObject& message) {
        const QByteArray line = webchannel::Encode(message);
        for (qsizetype done = 0; done < line.size();) {
            const ssize_t n = ::write(out_, line.constData() + done, static_cast<size_t>(line.size() - done));
            if (n < 0 && errno == EINTR) continue;
            // The program is gone or does not listen: nothing more to do here.
            if (n <= 0) std::_Exit(0);
            done += n;
        }
    }

private:
    void Read() {
        char buf[65536];
        const ssize_t n = ::read(in_, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        // The program has closed its end: it wants the pages no more.
        if (n <= 0) {
            notifier_.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        reader_.Feed(buf, n);
        while (std::optional<QByteArray> line = reader_.Next()) {
            const std::optional<webchannel::TProgramMessage> m = webchannel::ParseProgramMessage(*line);
            if (!m) std::_Exit(2);
            Handle(*m);
        }
        if (reader_.Broken()) std::_Exit(2);
    }
    void Handle(const webchannel::TProgramMessage& m) {
        using K = webchannel::TProgramMessage::Kind;
        auto& views = TPaneView::Views();
        if (m.kind == K::Open) {
            if (views.count(m.view)) return;
            views[m.view] = std::make_unique<TPaneView>(m.view, m.window, QSize(m.width, m.height),
                                                        [this](const QJsonObject& o) { Send(o); });
            return;
        }
        const auto it = views.find(m.view);
        if (it == views.end()) return;
        TPaneView& v = *it->second;
        switch (m.kind) {
        case K::Size:
            v.Resize(QSize(m.width, m.height));
            break;
        case K::Go:
            if (const QUrl url(m.text); webScheme(url)) v.Navigate(url);
            break;
        case K::Run:
            v.Run(m.number, m.text);
            break;
        case K::Ceiling:
            v.SetCeiling(m.number);
            break;
        case K::Close:
            views.erase(it);
            break;
        case K::Open:
            break;
        }
    }

    int in_, out_;
    QSocketNotifier notifier_;
    webchannel::TLineReader reader_;
};

// The channel on descriptors of its own that the engine's processes do not inherit; standard input
// and output become /dev/null, so no page's renderer can ever write a line to the program.
bool TakeChannel(int& in, int& out) {
    in = ::fcntl(0, F_DUPFD_CLOEXEC, 3);
    out = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (in < 0 || out < 0 || null < 0) return false;
    return ::dup2(null, 0) == 0 && ::dup2(null, 1) == 1;
}

} // namespace

int main(int argc, char** argv) {
    // Goes with the program, however the program ends; and only the program that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc < 3 || std::strcmp(argv[1], "--parent") != 0 || std::atoll(argv[2]) != ::getppid()) {
        std::fprintf(stderr, "karvello-web: started by Karvello's web panes only\n");
        return 2;
    }
    int in = -1, out = -1;
    if (!TakeChannel(in, out)) return 2;
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TChannel channel(in, out);
    const int rc = app.exec();
    TPaneView::Views().clear();
    return rc;
}
