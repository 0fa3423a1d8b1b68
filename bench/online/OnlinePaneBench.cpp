// Time from the start of the connectivity check (the first show of the main window) to the home
// page shown, against the local stand-in server and banner site. Each run is a fresh process, so
// every run starts the browser engine as a learner's first online start does.
//
//   QTWEBENGINE_DISABLE_SANDBOX=1 (as root) xvfb-run -a build/bench/bench_online_pane [runs]
//
// Prints, per run and as medians: the check's query on its own, then from the check's start: the
// engine's helper started and the page asked for (the answer is applied on the GUI thread, which
// starts karvello-web then; the engine starts in there), the page shown (500 ms later by design), and the
// page loaded with its body styled.
#include "Deployment.h"
#include "MessageBox.h"
#include "OnlineSupport.h"
#include "ProgramFolder.h"
#include "RunRemoteQuery.h"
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

// Catches the first show of a widget.
class ShowWatch : public QObject {
public:
    ShowWatch(QWidget* w, QElapsedTimer& clock) : clock_(clock) { w->installEventFilter(this); }
    qint64 shownMs = -1;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show && shownMs < 0) shownMs = clock_.elapsed();
        return false;
    }

private:
    QElapsedTimer& clock_;
};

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
    dm.scServer.Port = server.dataPort();
    CurrentServer.ProviderName = QStringLiteral("dspClient1");

    // The check's own round trip, on its own.
    QElapsedTimer query;
    query.start();
    TClientDataSet probe;
    RunRemoteQuery(probe, QStringLiteral("SELECT GETDATE() "), QStringLiteral("Active"), false);
    const double queryMs = static_cast<double>(query.nsecsElapsed()) / 1e6;

    TfrmMain frm;
    QElapsedTimer clock;
    ShowWatch watch(frm.wbMainPage, clock);
    qint64 askedMs = -1, styledMs = -1;
    clock.start();
    frm.show(); // the first show starts the check
    QTimer poll;
    poll.start(2);
    bool pending = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* pane = frm.findChild<TWebPane*>(QStringLiteral("mainPageWebPane"));
        if (askedMs < 0 && pane && pane->View()) askedMs = clock.elapsed();
        if (watch.shownMs >= 0 && !pending && styledMs < 0) {
            pending = true;
            pane->View()->RunScript(QStringLiteral("getComputedStyle(document.body).overflowY"),
                                    [&](const QVariant& v) {
                                        pending = false;
                                        if (v.toString() == u"hidden" && styledMs < 0) {
                                            styledMs = clock.elapsed();
                                            app.quit();
                                        }
                                    });
        }
        if (clock.elapsed() > 30000) app.exit(1);
    });
    const int rc = app.exec();
    std::printf("%lld %lld %lld %.2f\n", askedMs, watch.shownMs, styledMs, queryMs);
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
    std::vector<double> asked, shown, styled, query;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QString::fromLocal8Bit(argv[0]), {QStringLiteral("--one")});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed\n", i + 1);
            continue;
        }
        const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
        if (f.size() != 4) continue;
        query.push_back(f[3].toDouble());
        asked.push_back(f[0].toDouble());
        shown.push_back(f[1].toDouble());
        styled.push_back(f[2].toDouble());
        std::printf(
            "run %d: check query %s ms; from the check's start: helper started and page asked for %s ms, "
            "page shown %s ms, page loaded and styled %s ms\n",
            i + 1, f[3].constData(), f[0].constData(), f[1].constData(), f[2].constData());
    }
    std::printf(
        "median of %zu: check query %.2f ms; helper started and page asked for %.0f ms, page shown %.0f ms, "
        "loaded and styled %.0f ms\n",
        asked.size(), median(query), median(asked), median(shown), median(styled));
    return asked.empty() ? 1 : 0;
}
