#include "WebPane.h"

#include "CacheFolder.h"
#include "ProgramModule.h"
#include "uConnectURLThread.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QOpenGLContext>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

// The application-wide shared OpenGL context, from Qt's GUI library. The engine needs one and
// otherwise only gets it when an attribute is set before the application starts, which would make
// every start pay for OpenGL.
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

std::atomic<CreateWebViewFn> g_testFactory{nullptr};
std::atomic<bool> g_loaded{false};
CreateWebViewFn g_create = nullptr; // set once, under g_loadOnce
std::once_flag g_loadOnce;

// Qt and the graphics driver keep the shaders they compile for a page in the user's cache folder
// (~/.cache). The panes keep nothing of theirs there: these go to the run's cache folder, which is
// emptied when the window closes. Nothing else of the program uses that setting after start-up.
void KeepShadersInTheRunsCache() {
    const std::string cache = kvcache::CacheFolder(true);
    if (cache.empty()) return;
    const std::string folder = cache + "shaders";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(folder));
}

// The browser control's factory from its module, on whichever thread comes first; the engine cannot
// be unloaded once loaded. The graphics driver and the engine's libraries take a good part of a
// second to load from a cold disk, so the connectivity check does this on its own thread.
void LoadWebLibrary() {
    KeepShadersInTheRunsCache();
    // Before the engine's libraries load: they look for the shared context as they start. It stays
    // for the whole run, and belongs to the GUI thread, where the engine takes it up.
    if (!qt_gl_global_share_context()) {
        auto* shared = new QOpenGLContext;
        shared->create(); // without OpenGL the engine draws in software
        if (QCoreApplication* app = QCoreApplication::instance(); app && shared->thread() != app->thread())
            shared->moveToThread(app->thread());
        qt_gl_set_global_share_context(shared);
    }
    g_create = reinterpret_cast<CreateWebViewFn>(ProgramModuleSymbol(kWebLibraryName, kCreateWebViewSymbol));
    g_loaded = g_create != nullptr;
}

CreateWebViewFn webFactory() {
    std::call_once(g_loadOnce, LoadWebLibrary);
    return g_create;
}

// The engine refuses to start as root with its sandbox on, and the program would then wait for it
// for ever; such a run keeps the pictures. Turning the sandbox off is the user's own choice.
bool EngineCanStart() {
    if (::geteuid() != 0) return true;
    return !qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX") ||
           qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QStringLiteral("--no-sandbox"));
}

} // namespace

IWebView* CreateWebView(QWidget* parent) {
    if (const CreateWebViewFn test = g_testFactory.load()) return test(parent);
    if (!EngineCanStart()) return nullptr;
    const CreateWebViewFn create = webFactory();
    return create ? create(parent) : nullptr;
}

void PrepareWebViews() {
    if (g_testFactory.load() || !EngineCanStart()) return;
    webFactory();
}

bool WebLibraryLoaded() {
    return g_loaded;
}

void SetWebViewFactoryForTests(CreateWebViewFn factory) {
    g_testFactory = factory;
}

QString BodyStyleScript() {
    return QStringLiteral(R"((function () {
    var doc = window.document;
    if (!doc || !doc.body) return false;
    var body = doc.body;
    body.scroll = "no";
    body.setAttribute("scroll", "no");
    body.style.border = "0";
    body.style.borderStyle = "none";
    body.style.margin = "0";
    body.style.padding = "0";
    body.style.overflow = "hidden";
    return true;
})())");
}

TWebPane::TWebPane(QWidget* pane, QWidget* picture, QWidget* browser, QObject* parent)
    : QObject(parent), pane_(pane), picture_(picture), browser_(browser) {
    // A check that finds the services has the engine loaded before its answer comes here.
    TConnectURLThread::SetWhenReachable(&PrepareWebViews);
    reveal_.setSingleShot(true);
    reveal_.setInterval(kRevealDelayMs);
    connect(&reveal_, &QTimer::timeout, this, &TWebPane::Reveal);
}

TWebPane::~TWebPane() = default;

void TWebPane::FillPane(QWidget* w) {
    auto* grid = qobject_cast<QGridLayout*>(pane_->layout());
    if (grid) {
        if (grid->indexOf(w) < 0) grid->addWidget(w, 0, 0);
        grid->setAlignment(w, Qt::Alignment());
    }
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TWebPane::Show(bool web, const QString& url) {
    if (!pane_ || !picture_ || !browser_) return;
    FillPane(picture_);
    if (web && !view_) view_.reset(CreateWebView(browser_));
    if (web && view_) {
        FillPane(browser_);
        view_->SetDocumentComplete([this](bool) {
            if (complete_) complete_();
        });
        view_->SetMemoryCeiling(ceiling_, [this] { Show(false, QString()); });
        view_->Navigate(QUrl(url));
        browser_->hide();
        picture_->show();
        reveal_.start();
        return;
    }
    reveal_.stop();
    if (auto* grid = qobject_cast<QGridLayout*>(pane_->layout())) grid->removeWidget(browser_);
    browser_->setMinimumSize(0, 0);
    browser_->resize(0, 0);
    picture_->show();
    browser_->hide();
}

void TWebPane::Reveal() {
    if (!browser_ || !picture_) return;
    browser_->show();
    picture_->hide();
}
