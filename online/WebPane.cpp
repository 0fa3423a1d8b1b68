#include "WebPane.h"

#include "WebHelperView.h"

#include <QGridLayout>
#include <QWidget>

#include <atomic>
#include <unistd.h>

namespace {

std::atomic<CreateWebViewFn> g_testFactory{nullptr};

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
    return CreateHelperWebView(parent);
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
    // A page shown again (the home button) keeps the offset it was scrolled to while its margin
    // was still there; with the scroll bars gone the learner could not scroll it back.
    window.scrollTo(0, 0);
    return true;
})())");
}

TWebPane::TWebPane(QWidget* pane, QWidget* picture, QWidget* browser, QObject* parent)
    : QObject(parent), pane_(pane), picture_(picture), browser_(browser) {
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
