#pragma once
// The browser control of a web pane. The program's own runs the engine in karvello-web, a helper
// program of the program folder started when a pane first shows a page (WebHelperView.cpp), so a
// start without the online services never starts the engine; tests put controls of their own in
// its place.
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWidget;

class IWebView {
public:
    virtual ~IWebView() = default;
    // The browser control's place, a child of the parent given to the factory that fills it.
    virtual QWidget* Widget() = 0;
    virtual void Navigate(const QUrl& url) = 0;
    // Called on the GUI thread when the top-level document has finished loading (also when it
    // failed: the engine then shows its own error page).
    virtual void SetDocumentComplete(std::function<void(bool ok)> handler) = 0;
    // Runs a script in the top-level document; `done` gets its value (on the GUI thread, later;
    // an empty value when the engine has gone meanwhile).
    virtual void RunScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    // Once the page's renderer takes more than `bytes` of memory, or the engine itself is lost, the
    // page is stopped and `exceeded` runs (on the GUI thread). The next Navigate starts afresh.
    virtual void SetMemoryCeiling(qint64 bytes, std::function<void()> exceeded) = 0;
};

// Makes a browser control inside `parent`; nullptr when the engine cannot start. The caller
// deletes the view (the control goes with it, or with its parent if that goes first).
using CreateWebViewFn = IWebView* (*)(QWidget* parent);
