#pragma once
// A pane that shows either its picture or a web page in the same place (the head strip and the
// home page). The browser engine runs in karvello-web, started when a pane first shows a page.
#include "web/WebView.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class TWebPane : public QObject {
    Q_OBJECT
public:
    // `picture` and `browser` sit in the same cell of `pane`'s grid layout. `browser` is the
    // control's place; the engine's view goes inside it.
    TWebPane(QWidget* pane, QWidget* picture, QWidget* browser, QObject* parent);
    ~TWebPane() override;

    // True: navigate to `url` and show the page 500 ms later (a repeated call starts the wait
    // again); false: show the picture (the page stays loaded, hidden). Without the engine the
    // picture stays.
    void Show(bool web, const QString& url);
    // Runs when a document has finished loading in this pane.
    void SetDocumentComplete(std::function<void()> handler) { complete_ = std::move(handler); }

    IWebView* View() const { return view_.get(); }
    bool RevealPending() const { return reveal_.isActive(); }
    static constexpr int kRevealDelayMs = 500;
    // The memory a pane's page may take in its renderer (a banner page takes about 20 MB).
    // Past it the page is stopped and the pane shows its picture until it is next asked for a page.
    static constexpr qint64 kMemoryCeiling = 256ll * 1024 * 1024;
    void SetMemoryCeiling(qint64 bytes) { ceiling_ = bytes; }

private:
    void FillPane(QWidget* w);
    void Reveal();
    QPointer<QWidget> pane_, picture_, browser_;
    std::unique_ptr<IWebView> view_;
    QTimer reveal_;
    qint64 ceiling_ = kMemoryCeiling;
    std::function<void()> complete_;
};

// The page body without scroll bars, border, margin, padding or overflow, set through its DOM.
// The script's value is false when the document or its body is not there (nothing is then set).
QString BodyStyleScript();

// Makes a browser control in `parent` over karvello-web beside the program; nullptr when the helper
// is not there or the engine cannot start here.
IWebView* CreateWebView(QWidget* parent);
// Tests put their own factory in place of the helper's views (nullptr: the helper's again).
void SetWebViewFactoryForTests(CreateWebViewFn factory);
