#pragma once
// The application-wide message hook: one handler at a time sees every event of the GUI thread
// before its target does; a handler that returns true has handled the event and the target never
// sees it.
#include <functional>

class QEvent;
class QObject;

using TMessageHook = std::function<bool(QObject* target, QEvent* event)>;

// Replaces the hook (an empty hook lets every event pass). Safe to call from inside the hook.
void SetApplicationHook(TMessageHook hook);
// True while a hook is installed.
bool ApplicationHookInstalled();
