// Time from process start to the main window painted: Karvello against a bare Qt program showing
// one label, run alternately. Each iteration runs both; the reported time is Karvello's, and the
// counters give both medians and their ratio.
//
//   xvfb-run -a build/bench/bench_startup          (real X server)
//   QT_QPA_PLATFORM=offscreen build/bench/bench_startup
#include "Deployment.h"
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

    // Milliseconds from just before the start to the probe's report; negative on failure.
    double runOnce(const QString& program) const {
        QProcess p;
        p.setProcessEnvironment(env);
        const long long start = nowNs();
        p.start(program, QStringList());
        if (!p.waitForFinished(30000)) return -1;
        const QByteArray out = p.readAllStandardOutput();
        const qsizetype at = out.indexOf("shown ");
        if (at < 0) return -1;
        const long long shown = out.mid(at + 6, out.indexOf('\n', at) - at - 6).toLongLong();
        return (shown - start) / 1e6;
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
    std::vector<double> kv, yard;
    for (auto _ : state) {
        const double b = s.runOnce(bare);
        const double k = s.runOnce(s.karvello);
        if (b < 0 || k < 0) {
            state.SkipWithError("a program did not report its window");
            return;
        }
        yard.push_back(b);
        kv.push_back(k);
        state.SetIterationTime(k / 1000.0);
    }
    const double mk = median(kv), mb = median(yard);
    state.counters["karvello_median_ms"] = mk;
    state.counters["bare_median_ms"] = mb;
    state.counters["ratio"] = mb > 0 ? mk / mb : 0;
}

} // namespace

BENCHMARK(BM_StartupToWindowShown)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
