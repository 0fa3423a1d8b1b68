#pragma once
// Start-up measurement hook. With KARVELLO_STARTUP_PROBE set, the first time `window` has been
// painted the program prints "shown <ns>" (CLOCK_MONOTONIC), "caption <window title>" and
// "peak <KiB>" (peak resident memory so far) lines on standard output; with the value "quit" it then ends
// (exit code 0). Used by the start-up benchmark and the tests that run the program as another process.
// Without the variable it does nothing.
class QWidget;

void InstallStartupProbe(QWidget* window);
