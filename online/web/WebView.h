#pragma once
// The boundary between the web panes and libKvWeb.so, the library in the program folder that holds
// the browser engine. It is loaded the first time a pane must show a page, so a start without the
// online services never loads the engine; the factory is looked up by name.
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWidget;

class IWebView {
public:
    virtual ~IWebView() = default;
    // The browser control, a child of the parent given to the factory.
    virtual QWidget* Widget() = 0;
    virtual void Navigate(const QUrl& url) = 0;
    // Called on the GUI thread when the top-level document has finished loading (also when it
    // failed: the engine then shows its own error page).
    virtual void SetDocumentComplete(std::function<void(bool ok)> handler) = 0;
    // Runs a script in the top-level document; `done` gets its value (on the GUI thread, later).
    virtual void RunScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    // Once the page's renderer takes more than `bytes` of memory, the page is stopped and its
    // renderer ended, and `exceeded` runs (on the GUI thread). The next Navigate starts afresh.
    virtual void SetMemoryCeiling(qint64 bytes, std::function<void()> exceeded) = 0;
};

// Makes a browser control inside `parent`; nullptr when the engine cannot start. The caller
// deletes the view (the control goes with it, or with its parent if that goes first).
using CreateWebViewFn = IWebView* (*)(QWidget* parent);
// The factory's exported name; a new number for any change of the interface above.
inline constexpr char kCreateWebViewSymbol[] = "KvCreateWebView2";
inline constexpr char kWebLibraryName[] = "libKvWeb.so";
