// Start-up to pixels, measured from outside: Karvello and the bare window (BareLabel.cpp) started in
// turn on the X server of $DISPLAY, each watched by an Xlib observer of its own that notes when the
// program's 1014 x 732 window is mapped and grabs its contents every millisecond or so until the
// picture has settled. Reported per program, as medians over the runs: exec to window mapped, to
// the first frame that is not blank, to the first frame that already shows the final picture (the
// home page with its pictures), the CPU time of the process at that frame, and its peak memory
// once settled; and the ratios of Karvello to the bare window.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_startup_pixels [runs [folder]]
//   taskset -c 0,1 xvfb-run -a ... build/bench/bench_startup_pixels                 (two cores)
// With a folder (another build's bin/), its Karvello runs in the same turns as a third program,
// with the same bank and settings: before-and-after figures under the same load.
#include "Deployment.h"
#include "TestBank.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef KV_PROGRAM_DIR
#error KV_PROGRAM_DIR must name the built program folder
#endif

extern char** environ;

namespace {

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// CPU time of every thread of the process so far (schedstat: nanoseconds on the CPU).
double cpuMs(pid_t pid) {
    double sum = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(t + QStringLiteral("/schedstat")));
        if (f.open(QIODevice::ReadOnly)) sum += f.readAll().split(' ').front().toDouble() / 1e6;
    }
    return sum;
}

double peakMiB(pid_t pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return -1;
}

struct TRun {
    double mapped = -1, firstFrame = -1, finalFrame = -1, cpuAtFinal = -1, peak = -1;
};

// A sample of the window's pixels: every 8th pixel of every 8th row.
std::vector<unsigned long> Sample(Display* d, Window w) {
    std::vector<unsigned long> s;
    XImage* img = XGetImage(d, w, 0, 0, 1014, 732, AllPlanes, ZPixmap);
    if (!img) return s;
    s.reserve(127 * 92);
    for (int y = 4; y < 732; y += 8)
        for (int x = 4; x < 1014; x += 8)
            s.push_back(XGetPixel(img, x, y) & 0xffffff);
    XDestroyImage(img);
    return s;
}

bool Blank(const std::vector<unsigned long>& s) {
    return std::all_of(s.begin(), s.end(), [&s](unsigned long p) { return p == s.front(); });
}

// Samples that differ, in thousandths.
int Differing(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
    if (a.size() != b.size() || a.empty()) return 1000;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return static_cast<int>(n * 1000 / a.size());
}

TRun RunOnce(Display* d, const QByteArray& program, char** env) {
    TRun r;
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, True);
    char* argv[] = {const_cast<char*>(program.constData()), nullptr};
    pid_t pid = 0;
    const double start = nowMs();
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, env) != 0) return r;
    Window w = 0;
    // The mapping of a window of the main window's size.
    while (!w && nowMs() - start < 30000) {
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != MapNotify) continue;
            XWindowAttributes a;
            if (XGetWindowAttributes(d, e.xmap.window, &a) && a.width == 1014 && a.height == 732) {
                w = e.xmap.window;
                r.mapped = nowMs() - start;
                break;
            }
        }
        if (!w) {
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 5);
        }
    }
    XSelectInput(d, root, NoEventMask);
    struct TFrame {
        double at, cpu;
        std::vector<unsigned long> sample;
    };
    std::vector<TFrame> frames;
    if (w) {
        // Every change of the picture until it has not changed for a second.
        double lastChange = nowMs();
        while (nowMs() - lastChange < 1000 && nowMs() - start < 30000) {
            std::vector<unsigned long> s = Sample(d, w);
            const double at = nowMs() - start;
            if (!s.empty() && (frames.empty() || Differing(s, frames.back().sample) > 0)) {
                frames.push_back({at, cpuMs(pid), std::move(s)});
                lastChange = nowMs();
            }
        }
        r.peak = peakMiB(pid);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (frames.empty()) return r;
    for (const TFrame& f : frames)
        if (!Blank(f.sample)) {
            r.firstFrame = f.at;
            break;
        }
    // The first frame that already shows the final picture (a blinking caret aside).
    for (const TFrame& f : frames)
        if (Differing(f.sample, frames.back().sample) <= 2) {
            r.finalFrame = f.at;
            r.cpuAtFinal = f.cpu;
            break;
        }
    return r;
}

double Median(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
    const QString other = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "bench_startup_pixels: no X display\n");
        return 1;
    }
    // A private copy of the program folder with the shipped bank (or a small one).
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("bin/"));
    QDir().mkpath(bin);
    QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
    QDir().mkpath(dir.filePath(QStringLiteral("run")));
    QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QDir src(QStringLiteral(KV_PROGRAM_DIR));
    for (const QString& n : src.entryList(QDir::Files)) {
        QFile::copy(src.filePath(n), bin + n);
        QFile::setPermissions(bin + n, QFile::permissions(src.filePath(n)));
    }
    if (!QFile::exists(bin + QStringLiteral("DriveDB.mdb")))
        testbank::MakeStartableBank(
            bin + QStringLiteral("DriveDB.mdb"),
            ReadDeploymentSettings(bin + QStringLiteral("Deployment.ini")).databasePassword);
    // The other build's folder: its own program and libraries, this folder's bank and settings.
    const QString otherBin = dir.filePath(QStringLiteral("other/"));
    if (!other.isEmpty()) {
        QDir().mkpath(otherBin);
        const QDir o(other);
        for (const QString& n : o.entryList(QDir::Files)) {
            const bool data = n.endsWith(QLatin1String(".mdb")) || n.endsWith(QLatin1String(".ini"));
            const QString from = data && QFile::exists(bin + n) ? bin + n : o.filePath(n);
            QFile::copy(from, otherBin + n);
            QFile::setPermissions(otherBin + n, QFile::permissions(from));
        }
    }
    std::vector<QByteArray> envText;
    for (char** e = environ; *e; ++e) {
        const QByteArray v(*e);
        if (!v.startsWith("TMPDIR=") && !v.startsWith("XDG_RUNTIME_DIR=") &&
            !v.startsWith("QT_QPA_PLATFORM=") && !v.startsWith("KARVELLO_"))
            envText.push_back(v);
    }
    envText.push_back("TMPDIR=" + QFile::encodeName(dir.filePath(QStringLiteral("tmp"))));
    envText.push_back("XDG_RUNTIME_DIR=" + QFile::encodeName(dir.filePath(QStringLiteral("run"))));
    envText.push_back("QT_QPA_PLATFORM=xcb");
    envText.push_back("KARVELLO_BOX_LOG=" + QFile::encodeName(dir.filePath(QStringLiteral("boxes.log"))));
    std::vector<char*> env;
    for (QByteArray& v : envText)
        env.push_back(v.data());
    env.push_back(nullptr);

    const QByteArray programs[3] = {QByteArray(KV_BARE_PROGRAM),
                                    QFile::encodeName(bin + QStringLiteral("Karvello")),
                                    QFile::encodeName(otherBin + QStringLiteral("Karvello"))};
    const char* names[3] = {"bare window", "Karvello", "other"};
    const int count = other.isEmpty() ? 2 : 3;
    for (int k = 0; k < count; ++k)
        RunOnce(d, programs[k], env.data()); // the file cache warmed
    std::vector<TRun> results[3];
    for (int i = 0; i < runs; ++i)
        for (int k = 0; k < count; ++k)
            results[k].push_back(RunOnce(d, programs[k], env.data()));
    double med[3][5];
    for (int k = 0; k < count; ++k) {
        std::vector<double> m, f, fin, cpu, peak;
        for (const TRun& r : results[k]) {
            m.push_back(r.mapped);
            f.push_back(r.firstFrame);
            fin.push_back(r.finalFrame);
            cpu.push_back(r.cpuAtFinal);
            peak.push_back(r.peak);
        }
        med[k][0] = Median(m), med[k][1] = Median(f), med[k][2] = Median(fin), med[k][3] = Median(cpu),
        med[k][4] = Median(peak);
    }
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(0, sizeof cores, &cores);
    std::printf("%d alternating runs, medians; %d cores\n", runs, CPU_COUNT(&cores));
    if (count == 3)
        std::printf("%-34s %12s %12s %8s %12s %8s\n", "measure", names[1], names[0], "ratio", names[2],
                    "ratio");
    else
        std::printf("%-34s %12s %12s %8s\n", "measure", names[1], names[0], "ratio");
    const char* rows[5] = {"exec -> window mapped (ms)", "exec -> first frame (ms)",
                           "exec -> final picture (ms)", "CPU at the final picture (ms)",
                           "peak RSS once settled (MiB)"};
    for (int i = 0; i < 5; ++i) {
        std::printf("%-34s %12.1f %12.1f %8.2f", rows[i], med[1][i], med[0][i],
                    med[0][i] > 0 ? med[1][i] / med[0][i] : 0.0);
        if (count == 3) std::printf(" %12.1f %8.2f", med[2][i], med[0][i] > 0 ? med[2][i] / med[0][i] : 0.0);
        std::printf("\n");
    }
    XCloseDisplay(d);
    return 0;
}
