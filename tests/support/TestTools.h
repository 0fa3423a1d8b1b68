#pragma once
// Other programs run from a test (xdotool, import, Xvfb, the program's own tools), and waiting on
// what another process does: its windows, its files, its screen.
#include <QString>
#include <QStringList>
#include <functional>

namespace testtools {

// The program `name` found on the PATH; empty when it is not installed.
QString Tool(const char* name);

struct ToolRun {
    int code = -1; // the exit code; -1 when it did not start, crashed or ran out of time
    QString out;   // standard output (and standard error with `merged`), as UTF-8
};

// Runs `program` to its end (killed after `timeoutMs`), with `env` ("NAME=value") added to this
// process's environment.
ToolRun Run(const QString& program, const QStringList& args, const QStringList& env = {},
            int timeoutMs = 10000, bool merged = false);

// The trimmed standard output of `program` (a tool found on the PATH when no path is given).
QString Output(const QString& program, const QStringList& args);

// Asks `done` every `stepMs` until it holds or `timeoutMs` went by; whether it held. For what
// another process does, which sends this one no signal to wait on.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 15000, int stepMs = 100);

} // namespace testtools
