// The longest stalls of the window thread while a learner opens the big pages, measured from
// outside: the built program in a real X window on a bank made of the shipped sources copied N
// times over (N = 3: about 1,500 questions per vehicle class, N = 30: about 15,000), with a learner
// of 5,000 sequential answers, 5,000 answered questions of which 1,000 are in the book, and 1,000
// exams. Each step is a click on a menu button (and the answer to the box it raises); a ping
// observer (PingObserver.h) times the window thread's absences from its event loop until the
// program is idle again. Prints per step the medians over the runs of the worst round trip and of
// the 99th percentile, and the program's resident memory after the step.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/bench_stall [--times 30] [--runs 3]
//   taskset -c 0,1 xvfb-run -a ... build/tests/bench_stall                (two cores)
//   ... --exam-only: the start and one exam only (the memory an exam leaves)
//   ... --history-only: the start and the first 考试记录 only (nothing else loaded before it)
//   ... --keep-bank FILE: a copy of the measured bank with its learner, for a closer
//   look (with --runs 0 only that)
#include "LearnerRecord.h"
#include "LocalDatabase.h"
#include "PingObserver.h"
#include "PracticeSql.h"
#include "RealProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#ifndef KV_BANK_SOURCE_DIR
#error KV_BANK_SOURCE_DIR must name the shipped bank sources
#endif

namespace {

constexpr int kIdStride = 100000; // above every SubID of the sources

// The shipped sources with every question copied `times` times (copy k adds k * kIdStride to its
// number); chapters, papers, exclusions and topics once. The papers draw as before from chapters
// `times` as large.
QString ScaledShippedBank(int times) {
    const QDir dir(QStringLiteral(KV_BANK_SOURCE_DIR));
    QString once, questions;
    for (const QString& name : dir.entryList({QStringLiteral("*.bank")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        bool inQuestion = false;
        QString block;
        int id = 0;
        auto flush = [&] {
            if (inQuestion) {
                for (int k = 1; k < times; ++k) {
                    QString copy = block;
                    copy.replace(0, copy.indexOf(u'\n'),
                                 QStringLiteral("@question %1").arg(id + k * kIdStride));
                    questions += copy;
                }
            }
            once += block;
            block.clear();
        };
        for (const QString& raw : lines) {
            const QString line = raw.endsWith(u'\r') ? raw.chopped(1) : raw;
            if (line.startsWith(u'@')) {
                flush();
                inQuestion = line.startsWith(QStringLiteral("@question "));
                if (inQuestion) id = line.mid(10).trimmed().toInt();
            }
            block += line + u'\n';
        }
        flush();
        once += u'\n';
    }
    return once + u'\n' + questions;
}

void Exec(TLocalConnection& c, const QString& sql) {
    TLocalQuery q;
    q.SQL = sql;
    q.ExecSQL(c);
}

// The learner of the measurement, written into the bank of the program folder.
QString AddLearner(const QString& path, const QString& password) {
    try {
        TLocalConnection c;
        c.Open(path, password);
        const TBankScope bank{1, 1, 1};
        for (const QString& s : CreateLearnerTablesSql())
            Exec(c, s);
        Exec(c, QStringLiteral("begin"));
        Exec(c, DropProgressSql());
        Exec(c, CreateProgressSql());
        Exec(c, FillProgressSql(bank));
        // 5,000 sequential answers from the start of the bank, one in three wrong.
        Exec(c, QStringLiteral("update LastOrderSub set MyAnswer=case when SubID%3=0 then 'B' else 'A' end "
                               "where rowid in (select rowid from LastOrderSub order by rowid limit 5000)"));
        // 5,000 answered questions of the bank, 1,000 of them in the book (red or yellow).
        Exec(c, QStringLiteral(
                    "insert into SubRecord(SubID, RightCount, WrongCount, Streak, Book, LastAnswered) "
                    "select SubID, 2, 1, 0, 0, '2026-12-01 10:00:00' from LastOrderSub order by "
                    "SubID desc limit 5000"));
        Exec(c, QStringLiteral("update SubRecord set Book=1+SubID%2 where SubID in (select SubID from "
                               "SubRecord order by SubID limit 1000)"));
        Exec(c, QStringLiteral("commit"));
        QRandomGenerator rnd(32);
        const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
        Exec(c, QStringLiteral("begin"));
        for (int i = 0; i < 1000; ++i) {
            const int score = 60 + static_cast<int>(rnd.bounded(41));
            Exec(c,
                 QStringLiteral("insert into ExamRecord(ExamID, Taken, SubjectID, CarTypeSubID, AreaSubID, "
                                "Score, Passed, SecondsUsed, Unanswered, TimedOut) "
                                "values(%6,'%1',1,1,1,%2,%3,%4,%5,0)")
                     .arg(start.addSecs(3600LL * 7 * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                     .arg(score)
                     .arg(score >= 90 ? 1 : 0)
                     .arg(1200 + rnd.bounded(1500))
                     .arg(rnd.bounded(4))
                     .arg(i + 1));
            for (int k = 0; k < 5; ++k)
                Exec(c, QStringLiteral("insert into ExamRecordChapter values(%1,%2,%3)")
                            .arg(i + 1)
                            .arg(1 + (i + k) % 6)
                            .arg(1 + rnd.bounded(4)));
        }
        Exec(c, QStringLiteral("commit"));
        return {};
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

double ResidentMiB(qint64 pid, const char* key) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').front().toDouble() / 1024;
    return -1;
}

struct TStep {
    const char* name;
    std::function<void(TRealProgram&)> act;
};

struct TResult {
    std::vector<double> worst, p99, rss;
};

double Median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Menu buttons: button i of the bar at y = 100 + 15 + 40 i + 20 of the window.
QPoint Menu(int i) {
    return {70, 135 + 40 * i};
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv); // TRealProgram reads screenshots
    int times = 30, runs = 3;
    QString keepBank;
    bool examOnly = false, historyOnly = false;
    for (int i = 1; i < argc; ++i) {
        const bool value = i + 1 < argc;
        if (qstrcmp(argv[i], "--exam-only") == 0) examOnly = true;
        if (qstrcmp(argv[i], "--history-only") == 0) historyOnly = true;
        if (value && qstrcmp(argv[i], "--times") == 0) times = std::max(1, atoi(argv[++i]));
        if (value && qstrcmp(argv[i], "--runs") == 0) runs = std::max(0, atoi(argv[++i]));
        if (value && qstrcmp(argv[i], "--keep-bank") == 0) keepBank = QString::fromLocal8Bit(argv[++i]);
    }
    if (const QString why = TRealProgram::Unavailable(); !why.isEmpty()) {
        std::fprintf(stderr, "bench_stall: %s\n", qPrintable(why));
        return 1;
    }
    TRealProgram program(QStringLiteral("bench-stall-shots"));
    std::fprintf(stderr, "building a bank of the shipped sources x%d ...\n", times);
    if (const QString err = program.Prepare(ScaledShippedBank(times)); !err.isEmpty()) {
        std::fprintf(stderr, "bench_stall: %s\n", qPrintable(err));
        return 1;
    }
    const QString db = program.ProgramFolder() + QStringLiteral("/DriveDB.mdb");
    const QString pristine = program.ProgramFolder() + QStringLiteral("/../pristine.mdb");
    if (const QString err = AddLearner(db, program.DatabasePassword()); !err.isEmpty()) {
        std::fprintf(stderr, "bench_stall: learner: %s\n", qPrintable(err));
        return 1;
    }
    QFile::copy(db, pristine);
    if (!keepBank.isEmpty()) QFile::copy(db, keepBank);
    if (runs == 0) return 0;

    auto click = [](int i) { return [i](TRealProgram& p) { p.Click(Menu(i)); }; };
    auto clickAndAnswer = [](int i, const char* key) {
        return [i, key](TRealProgram& p) {
            p.Click(Menu(i));
            const QString box = p.FindWindow(QStringLiteral("^信息$"), QString(), 30000);
            if (box.isEmpty()) return;
            p.Focus(box);
            p.Key(QString::fromLatin1(key));
        };
    };
    std::vector<TStep> steps{
        {"start (idle after the window)", [](TRealProgram&) {}},
        {"顺序练习, resumed (5,000 answered)", clickAndAnswer(3, "Return")},
        {"随机练习", click(4)},
        {"题库选择", click(1)},
        {"模拟考试 (draw)", click(5)},
        {"错题本 (1,000 in the book)", click(9)},
        {"考试记录, first (1,000 exams)", click(10)},
        {"顺序练习, fresh start", clickAndAnswer(3, "Escape")},
    };
    if (examOnly) steps = {steps[0], steps[4]};
    if (historyOnly) steps = {steps[0], steps[6]};
    std::map<std::size_t, TResult> results;
    for (int run = 0; run < runs; ++run) {
        QFile::remove(db);
        QFile::copy(pristine, db);
        if (!program.Start()) {
            std::fprintf(stderr, "bench_stall: no window\n");
            return 1;
        }
        TPingObserver ping(program.Window().toULong());
        if (!ping.Running()) {
            std::fprintf(stderr, "bench_stall: cannot open the display\n");
            return 1;
        }
        for (std::size_t s = 0; s < steps.size(); ++s) {
            const double from = ping.NowMs();
            steps[s].act(program);
            // Idle: every ping of the last 400 ms back within 10 ms, a second after the click at the
            // earliest (the box of a step comes and goes within it).
            while (ping.NowMs() - from < 60000 && (ping.NowMs() - from < 1000 || !ping.QuietFor(400, 10)))
                QThread::msleep(20); // another process works: polling is all there is
            const TStall st = StallOf(ping.Since(from));
            if (qEnvironmentVariableIsSet("KV_STALL_VERBOSE"))
                std::fprintf(stderr, "%s: %d pings, worst %.1f ms, %.0f ms\n", steps[s].name, st.pings,
                             st.worstMs, ping.NowMs() - from);
            if (qEnvironmentVariableIsSet("KV_STALL_SHOTS"))
                program.Shot(QStringLiteral("run%1-step%2").arg(run).arg(s));
            results[s].worst.push_back(st.worstMs);
            results[s].p99.push_back(st.p99Ms);
            results[s].rss.push_back(ResidentMiB(program.ProcessId(), "VmRSS:"));
        }
        program.Shot(QStringLiteral("run%1-end").arg(run));
        program.Kill();
    }
    std::printf("bank: shipped sources x%d; %d runs, medians\n", times, runs);
    std::printf("%-40s %10s %10s %10s\n", "step", "worst ms", "p99 ms", "RSS MiB");
    for (std::size_t s = 0; s < steps.size(); ++s)
        std::printf("%-40s %10.1f %10.1f %10.1f\n", steps[s].name, Median(results[s].worst),
                    Median(results[s].p99), Median(results[s].rss));
    return 0;
}
