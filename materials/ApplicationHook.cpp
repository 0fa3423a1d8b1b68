#include "ApplicationHook.h"

#include <QCoreApplication>
#include <QObject>

#include <memory>

namespace {

class HookFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!hook) return false;
        // A copy: the hook may replace itself while it runs (a viewer opening or closing).
        const std::shared_ptr<TMessageHook> running = hook;
        return (*running)(watched, event);
    }
    std::shared_ptr<TMessageHook> hook;
};

HookFilter* Filter() {
    static HookFilter* filter = nullptr;
    if (!filter && QCoreApplication::instance()) {
        filter = new HookFilter;
        filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { filter = nullptr; });
    }
    return filter;
}

} // namespace

void SetApplicationHook(TMessageHook hook) {
    HookFilter* f = Filter();
    if (!f) return;
    f->hook = hook ? std::make_shared<TMessageHook>(std::move(hook)) : nullptr;
}

bool ApplicationHookInstalled() {
    HookFilter* f = Filter();
    return f && f->hook;
}
