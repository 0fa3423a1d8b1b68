// Time from process start to the main window painted: Karvello against a bare Qt program showing
// one window of the same client size with a Chinese label in the same Song face, run alternately.
// Each iteration runs both; the reported time is Karvello's, and the counters give both medians
// with their minimum and maximum, the ratio of the medians, and the median peak memory at that
// moment (KiB).
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_startup     (real X server)
//   taskset -c 0,1 xvfb-run -a ... build/bench/bench_startup                 (two cores)
//   QT_QPA_PLATFORM=offscreen build/bench/bench_startup
#include "Deployment.h"
#include "ScreenProbe.h"
#include "TestBank.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <vector>

#ifndef KV_PROGRAM_DIR
#error KV_PROGRAM_DIR must name the built program folder
#endif

namespace {

long long nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Setup {
    // A desktop's X server always has clients (window manager, panel); xvfb-run's would otherwise
    // reset whenever a run's program leaves, and the next program's first connection would wait.
    screenfit::TXScreen desktopClient;
    QTemporaryDir dir;
    QString karvello;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    Setup() {
        // A private copy of the program folder, so the learner's settings and a running
        // instance are not touched; the shipped bank when it is built, else a small one.
        QDir src(QStringLiteral(KV_PROGRAM_DIR));
        QDir root(dir.path());
        root.mkdir(QStringLiteral("bin"));
        root.mkdir(QStringLiteral("tmp"));
        root.mkdir(QStringLiteral("run"));
        QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString bin = dir.filePath(QStringLiteral("bin/"));
        for (const QString& n : src.entryList(QDir::Files))
            QFile::copy(src.filePath(n), bin + n);
        if (!QFile::exists(bin + QStringLiteral("DriveDB.mdb")))
            testbank::MakeStartableBank(
                bin + QStringLiteral("DriveDB.mdb"),
                ReadDeploymentSettings(bin + QStringLiteral("Deployment.ini")).databasePassword);
        karvello = bin + QStringLiteral("Karvello");
        if (env.value(QStringLiteral("DISPLAY")).isEmpty() &&
            !env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("KARVELLO_BOX_LOG"), dir.filePath(QStringLiteral("boxes.log")));
        env.insert(QStringLiteral("KARVELLO_STARTUP_PROBE"), QStringLiteral("quit"));
    }

    struct Run {
        double ms = -1; // from just before the start to the probe's report; negative on failure
        double peakKb = -1;
    };
    Run runOnce(const QString& program) const {
        QProcess p;
        p.setProcessEnvironment(env);
        const long long start = nowNs();
        p.start(program, QStringList());
        if (!p.waitForFinished(30000)) return {};
        const QByteArray out = p.readAllStandardOutput();
        auto value = [&out](const char* key) -> QByteArray {
            const QByteArray k = QByteArray(key) + ' ';
            const qsizetype at = out.indexOf(k);
            if (at < 0) return {};
            return out.mid(at + k.size(), out.indexOf('\n', at) - at - k.size());
        };
        const QByteArray shown = value("shown");
        if (shown.isEmpty()) return {};
        const QByteArray peak = value("peak");
        return {(shown.toLongLong() - start) / 1e6, peak.isEmpty() ? -1.0 : peak.toDouble()};
    }
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_StartupToWindowShown(benchmark::State& state) {
    Setup s;
    const QString bare = QStringLiteral(KV_BARE_PROGRAM);
    // Warm the file cache for both.
    s.runOnce(bare);
    s.runOnce(s.karvello);
    std::vector<double> kv, yard, kvPeak, yardPeak;
    for (auto _ : state) {
        const Setup::Run b = s.runOnce(bare);
        const Setup::Run k = s.runOnce(s.karvello);
        if (b.ms < 0 || k.ms < 0) {
            state.SkipWithError("a program did not report its window");
            return;
        }
        yard.push_back(b.ms);
        kv.push_back(k.ms);
        yardPeak.push_back(b.peakKb);
        kvPeak.push_back(k.peakKb);
        state.SetIterationTime(k.ms / 1000.0);
    }
    const double mk = median(kv), mb = median(yard);
    state.counters["karvello_median_ms"] = mk;
    state.counters["karvello_min_ms"] = *std::min_element(kv.begin(), kv.end());
    state.counters["karvello_max_ms"] = *std::max_element(kv.begin(), kv.end());
    state.counters["bare_median_ms"] = mb;
    state.counters["bare_min_ms"] = *std::min_element(yard.begin(), yard.end());
    state.counters["bare_max_ms"] = *std::max_element(yard.begin(), yard.end());
    state.counters["ratio"] = mb > 0 ? mk / mb : 0;
    state.counters["karvello_peak_kb"] = median(kvPeak);
    state.counters["bare_peak_kb"] = median(yardPeak);
}

} // namespace

BENCHMARK(BM_StartupToWindowShown)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
