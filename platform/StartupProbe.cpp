#include "StartupProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace {

// The peak resident memory of the process so far, in KiB (VmHWM), or -1.
long PeakMemoryKb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

class Probe : public QObject {
public:
    Probe(QWidget* w, bool quit) : QObject(w), window_(w), quit_(quit) {}

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            // After this paint has reached the screen.
            QTimer::singleShot(0, this, &Probe::report);
        }
        return false;
    }

private:
    void report() {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        std::printf("shown %lld\ncaption %s\npeak %ld\n",
                    static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec,
                    window_->windowTitle().toUtf8().constData(), PeakMemoryKb());
        std::fflush(stdout);
        if (quit_) QCoreApplication::exit(0);
    }

    QWidget* window_;
    bool quit_;
    bool reported_ = false;
};

} // namespace

void InstallStartupProbe(QWidget* window) {
    const QByteArray mode = qgetenv("KARVELLO_STARTUP_PROBE");
    if (mode.isEmpty() || !window) return;
    auto* probe = new Probe(window, mode == "quit"); // owned by the window
    window->installEventFilter(probe);
}
