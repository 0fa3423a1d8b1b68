// The main window's longest stall while the browser engine loads for the first time, and whether
// the window keeps its native window: the window shows offline and settles, then a check finds the
// local stand-ins, the engine loads and both panes show their pages. Each run is a fresh process
// (a learner's first online check). Needs a real display (the window's X id is what docks and
// tools hold on to).
//
//   QTWEBENGINE_DISABLE_SANDBOX=1 (as root) xvfb-run -a build/bench/bench_online_stall [runs]
//
// Prints per run and as medians: the longest gap between two turns of the window's event loop
// (a 1 ms timer) from the check's start until a second after both pages are styled, the three
// longest with their times from the check's start, and whether the window's id changed.
#include "Deployment.h"
#include "MessageBox.h"
#include "OnlineSupport.h"
#include "ProgramFolder.h"
#include "WebPane.h"
#include "uDataModule.h"
#include "uMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int oneRun(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir program, temp, noDb;
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    SetProgramFolderOverride(program.path());
    StandInServer server({}, WebRoot());
    if (!server.ok()) return 2;
    DeploymentSettings d;
    d.bannerBase = server.bannerBase();
    SetDeploymentForTests(d);
    RecordingBoxes boxes;
    TdmMain dm(noDb.path());
    dm.scServer.Address = QStringLiteral("127.0.0.1");
    // The first show's check finds nobody: the window starts offline.
    RefusingPort refusing;
    dm.scServer.Port = refusing.port();
    CurrentServer.ProviderName = QStringLiteral("dspClient1");

    TfrmMain frm;
    frm.show();
    const WId firstId = frm.winId();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    dm.scServer.Port = server.dataPort();
    QElapsedTimer clock;
    clock.start();
    frm.StartConnectivityCheck(true, true);
    bool idChanged = false;
    struct Gap {
        qint64 ms, atMs;
    };
    std::vector<Gap> gaps;
    qint64 last = 0;
    qint64 styledAt = -1;
    int pending = 0;
    bool styled[2] = {false, false};
    QTimer tick;
    tick.start(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        gaps.push_back({now - last, last});
        last = now;
        if (frm.winId() != firstId) idChanged = true;
        const char* names[2] = {"headWebPane", "mainPageWebPane"};
        for (int i = 0; i < 2; ++i) {
            auto* pane = frm.findChild<TWebPane*>(QLatin1String(names[i]));
            if (styled[i] || !pane || !pane->View() || pane->RevealPending() || pending > 0) continue;
            ++pending;
            pane->View()->RunScript(QStringLiteral("getComputedStyle(document.body).overflowY"),
                                    [&, i](const QVariant& v) {
                                        --pending;
                                        if (v.toString() == u"hidden") styled[i] = true;
                                    });
        }
        if (styled[0] && styled[1] && styledAt < 0) styledAt = now;
        // A little past the pages, so a late stall is seen too.
        if (styledAt >= 0 && now > styledAt + 1000) app.exit(0);
        if (now > 30000) app.exit(1);
    });
    const int rc = app.exec();
    std::sort(gaps.begin(), gaps.end(), [](const Gap& a, const Gap& b) { return a.ms > b.ms; });
    gaps.resize(std::min<std::size_t>(gaps.size(), 3));
    std::printf("%lld %d %lld", styledAt, idChanged ? 1 : 0, static_cast<long long>(gaps.size()));
    for (const Gap& g : gaps)
        std::printf(" %lld %lld", g.ms, g.atMs);
    std::printf("\n");
    return rc;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--one") return oneRun(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    std::vector<double> longest, styled;
    int changed = 0;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--one")});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed\n", i + 1);
            continue;
        }
        const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
        if (f.size() < 5) continue;
        styled.push_back(f[0].toDouble());
        changed += f[1].toInt();
        longest.push_back(f[3].toDouble());
        std::printf("run %d: pages styled at %s ms; window id %s; longest stalls:", i + 1, f[0].constData(),
                    f[1] == "1" ? "changed" : "kept");
        for (qsizetype k = 3; k + 1 < f.size(); k += 2)
            std::printf(" %s ms (at %s ms)", f[k].constData(), f[k + 1].constData());
        std::printf("\n");
    }
    std::printf("median of %zu: longest stall %.0f ms, pages styled at %.0f ms; window id changed in %d\n",
                longest.size(), median(longest), median(styled), changed);
    return longest.empty() ? 1 : 0;
}
