// The question read aloud: how fast the synthesiser is against the length of what it says, and
// the window's longest stall while questions are read, moved through and answered, against the
// same run with nothing read. Sound goes to ALSA's null device unless KARVELLO_AUDIO_DEVICE says
// otherwise, through our own synthesiser unless SPEECHD_ADDRESS names a speech service.
//   bench_read_aloud [moves]      (default 40 moves, 200 ms apart, per run)
#include "BankBuilder.h"
#include "BenchSetup.h"
#include "Deployment.h"
#include "MessageBox.h"
#include "ReadAloud.h"
#include "SpeechEngine.h"
#include "SpokenText.h"
#include "uDataModule.h"
#include "uProc.h"
#include "uQuestionPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kPassword = QStringLiteral("bench-pass");

QString Bank(int questions) {
    QString t = QStringLiteral(
        "@chapter 1\nname: 第1章\n\n@exam 1\nsubject: 1\ncartype: 1\narea: -1\npaper: 0 0 0\n\n");
    for (int id = 1; id <= questions; ++id) {
        const int format = id % 3 == 1 ? 1 : 2;
        t += QStringLiteral(
                 "@question %1\nchapter: 1\nformat: %2\nstem: 机动车在高速公路上行驶，车速超过每小时%3公里"
                 "时，应当与同车道前车保持%4米以上的距离，第%1条规定如何？\n")
                 .arg(id)
                 .arg(format)
                 .arg(60 + id % 60)
                 .arg(100 + id);
        if (format == 2)
            for (int l = 0; l < 4; ++l)
                t += QStringLiteral("%1: 扣%2分，罚款%3元\n")
                         .arg(QChar(u'A' + l))
                         .arg(l * 3)
                         .arg(200 * (l + 1));
        t += QStringLiteral("answer: %1\nexplain: 解析%2\n\n")
                 .arg(format == 1 ? QStringLiteral("对") : QStringLiteral("B"))
                 .arg(id);
    }
    return t;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct TStalls {
    double longest = 0;
    double p99 = 0;
};

// Moves through the set `moves` times, answering every third question, while a 1 ms timer records
// how late each of its ticks comes.
TStalls Run(TQuestionPage& page, bool read, int moves) {
    page.ReadAloud()->cbAutoRead->setChecked(read);
    page.CurSub = 1;
    page.ShowQuestion(1);
    std::vector<double> gaps;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        gaps.push_back(double(now - last) / 1e6);
        last = now;
    });
    tick.start(1);
    int done = 0;
    QTimer move;
    QObject::connect(&move, &QTimer::timeout, [&] {
        if (++done > moves) {
            move.stop();
            QApplication::exit();
            return;
        }
        if (done % 3 == 0 && !page.Pausing())
            page.btnB->click();
        else if (page.btnNext->isEnabled())
            page.btnNext->click();
        else
            page.btnLast->click();
    });
    move.start(200);
    QApplication::exec();
    tick.stop();
    page.ReadAloud()->cbAutoRead->setChecked(false);
    std::sort(gaps.begin(), gaps.end());
    TStalls s;
    if (!gaps.empty()) {
        s.longest = gaps.back();
        s.p99 = gaps[gaps.size() * 99 / 100];
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("KARVELLO_AUDIO_DEVICE")) qputenv("KARVELLO_AUDIO_DEVICE", "null");
    // Our own synthesiser and sound output, not the desktop's speech service.
    if (!qEnvironmentVariableIsSet("SPEECHD_ADDRESS"))
        qputenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent/speechd.sock");
    QTemporaryDir learner;
    qputenv("KARVELLO_DATA_DIR", QFile::encodeName(learner.path()));
    QApplication app(argc, argv);
    const int moves = argc > 1 ? std::max(3, atoi(argv[1])) : 40;
    kvbench::UseBenchBank(kPassword);
    RecordingBoxes boxes;

    const QString problem = SpeechSynthesizerProblem();
    if (!problem.isEmpty()) {
        std::printf("no synthesiser: %s\n", qPrintable(problem));
        return 1;
    }
    // Synthesis: milliseconds of work per second of speech.
    std::vector<double> perSecond, lengths;
    for (int id = 1; id <= 30; ++id) {
        const QString text =
            QuestionReadingText(id, 2,
                                QStringLiteral("机动车在高速公路上行驶，车速超过每小时%1公里时，"
                                               "应当与同车道前车保持%2米以上的距离。")
                                    .arg(60 + id)
                                    .arg(100 + id),
                                {QStringLiteral("扣3分"), QStringLiteral("扣6分"), QStringLiteral("扣9分"),
                                 QStringLiteral("扣12分")});
        QElapsedTimer t;
        t.start();
        const TSpeechBuffer b = SynthesizeToBuffer(text);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const double seconds = double(b.samples.size()) / b.rate;
        perSecond.push_back(ms / seconds);
        lengths.push_back(seconds);
    }
    std::printf("synthesis: median %.2f ms of work per second of speech (a question reads %.1f s)\n",
                Median(perSecond), Median(lengths));

    QTemporaryDir dir;
    BankBuildOptions o;
    o.password = kPassword;
    o.checkExamTotals = false;
    const auto errors = BuildBankFromText(Bank(30), dir.filePath(QStringLiteral("DriveDB.mdb")), o);
    if (!errors.empty()) {
        std::fprintf(stderr, "%s\n", qPrintable(FormatBankError(errors.front())));
        return 1;
    }
    TdmMain dm(dir.path());
    TQuestionPage page;
    page.resize(838, 616);
    page.show();
    page.cbSoundHint->setChecked(false);
    page.SubMode = kModeChapter;
    page.LoadPracticeSet(QStringLiteral(" "), 1);
    QApplication::processEvents();

    std::vector<double> quiet, reading, quietP99, readingP99;
    for (int r = 0; r < 3; ++r) {
        const TStalls q = Run(page, false, moves);
        const TStalls s = Run(page, true, moves);
        quiet.push_back(q.longest);
        quietP99.push_back(q.p99);
        reading.push_back(s.longest);
        readingP99.push_back(s.p99);
    }
    std::printf("window, longest stall (median of 3 runs of %d moves): %.1f ms reading, %.1f ms silent\n",
                moves, Median(reading), Median(quiet));
    std::printf("window, 99th percentile timer gap: %.2f ms reading, %.2f ms silent\n", Median(readingP99),
                Median(quietP99));
    return 0;
}
