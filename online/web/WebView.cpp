// The browser control of the web panes over the browser engine. The panes show banner pages and
// nothing else: no windows of their own, no dialogs, no permissions, no plugins, no local files,
// no downloads, and nothing kept on disk (the shaders Qt and the driver compile for the pages go to
// the run's cache folder, see WebPane.cpp).
#include "WebView.h"

#include <QCoreApplication>
#include <QPointer>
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

class TWebView : public IWebView {
public:
    explicit TWebView(QWidget* parent) {
        view_ = new QWebEngineView(parent);
        view_->setObjectName(QStringLiteral("webView"));
        view_->setPage(new TPanePage(view_));
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        view_->setAcceptDrops(false);
        if (parent) {
            auto* l = qobject_cast<QVBoxLayout*>(parent->layout());
            if (!l) {
                l = new QVBoxLayout(parent);
                l->setContentsMargins(0, 0, 0, 0);
            }
            l->addWidget(view_);
        }
        QObject::connect(view_->page(), &QWebEnginePage::loadFinished, view_, [this](bool ok) {
            if (complete_) complete_(ok);
        });
    }
    ~TWebView() override { delete view_.data(); }

    QWidget* Widget() override { return view_; }
    void Navigate(const QUrl& url) override {
        if (view_) view_->load(url);
    }
    void SetDocumentComplete(std::function<void(bool)> handler) override { complete_ = std::move(handler); }
    void RunScript(const QString& script, std::function<void(const QVariant&)> done) override {
        if (!view_) return;
        view_->page()->runJavaScript(script, [done = std::move(done)](const QVariant& v) {
            if (done) done(v);
        });
    }

private:
    QPointer<QWebEngineView> view_;
    std::function<void(bool)> complete_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) IWebView* KvCreateWebView1(QWidget* parent) {
    return new TWebView(parent);
}

static_assert(std::is_same_v<decltype(&KvCreateWebView1), CreateWebViewFn>);
