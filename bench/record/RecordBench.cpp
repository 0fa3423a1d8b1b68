// The learner's record on a learner with 5,000 answers and 500 exams, on a 1,500-question bank in
// 40 chapters: the wrong-question book page and the exam history page, read and painted as a
// click on their menu buttons does (the history page also on its first open, chart made), and one
// answer's transaction.
//   bench_record --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BankBuilder.h"
#include "BenchSetup.h"
#include "Deployment.h"
#include "LearnerRecord.h"
#include "MessageBox.h"
#include "uBookPage.h"
#include "uDataModule.h"
#include "uExamHistory.h"
#include "uProc.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {

const QString kPassword = QStringLiteral("bench-pass");
constexpr int kChapters = 40, kQuestions = 1500, kAnswers = 5000, kExams = 500;

QString RecordBank() {
    QString text;
    int id = 1;
    for (int c = 1; c <= kChapters; ++c) {
        text += QStringLiteral("@chapter %1\nmark: %1\nname: 第%1章 道路交通安全法律、法规和规章\n"
                               "desc: 法律法规与安全文明驾驶常识\n\n"
                               "@exam %1\nsubject: 1\ncartype: 1\narea: -1\npaper: 0 0 0\n\n")
                    .arg(c);
        const int end = kQuestions * c / kChapters;
        for (; id <= end; ++id)
            text += QStringLiteral(
                        "@question %1\nchapter: %2\nformat: 1\nstem: 第%1题：驾驶机动车应当遵守交通信号。\n"
                        "answer: 对\nexplain: 解析\n\n")
                        .arg(id)
                        .arg(c);
    }
    return text;
}

void Exec(TLocalConnection& c, const QString& sql) {
    TLocalQuery q;
    q.SQL = sql;
    q.ExecSQL(c);
}

struct Learner {
    Learner() {
        kvbench::BuildBenchBank(RecordBank(), dir.path(), kPassword);
        dm = std::make_unique<TdmMain>(dir.path());
        TLocalConnection& c = dm->adocLocal;
        for (const QString& s : CreateLearnerTablesSql())
            Exec(c, s);
        // 5,000 answers on 1,200 questions through the book's rules, stored in one go.
        QRandomGenerator rnd(16);
        std::map<int, TSubRecord> records;
        for (int i = 0; i < kAnswers; ++i) {
            const int sub = 1 + static_cast<int>(rnd.bounded(1200));
            TSubRecord& r = records[sub];
            const bool inBook = InBook(r.book);
            r = NextSubRecord(r, rnd.bounded(3) != 0, inBook ? TAnswerPlace::Book : TAnswerPlace::Practice);
        }
        Exec(c, QStringLiteral("begin"));
        for (const auto& [sub, r] : records)
            Exec(c, QStringLiteral("insert into SubRecord values(%1,%2,%3,%4,%5,'2026-12-01 10:00:00')")
                        .arg(sub)
                        .arg(r.right)
                        .arg(r.wrong)
                        .arg(r.streak)
                        .arg(static_cast<int>(r.book)));
        Exec(c, QStringLiteral("commit"));
        const QDateTime start(QDate(2025, 1, 1), QTime(8, 0));
        for (int i = 0; i < kExams; ++i) {
            TExamRecord x;
            x.taken = start.addSecs(3600LL * 7 * i);
            x.score = 60 + static_cast<int>(rnd.bounded(41));
            x.passed = x.score >= 90;
            x.secondsUsed = 1200 + static_cast<int>(rnd.bounded(1500));
            x.unanswered = static_cast<int>(rnd.bounded(4));
            std::vector<TChapterLoss> losses;
            for (int k = 0; k < 5; ++k)
                losses.push_back(
                    {1 + (i + 7 * k) % kChapters, QString(), 1 + static_cast<int>(rnd.bounded(4))});
            if (!SaveExamRecord(c, x, losses)) std::abort();
        }
    }
    QTemporaryDir dir;
    std::unique_ptr<TdmMain> dm;
};

Learner& TheLearner() {
    static Learner l;
    return l;
}

// What the event loop does before the next frame: posted layout and polish, freed rows deleted.
void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The reads alone.
void BM_ReadBookView(benchmark::State& state) {
    Learner& l = TheLearner();
    const TBankScope bank{1, 1, 1};
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBookView(l.dm->adocLocal, bank));
}
BENCHMARK(BM_ReadBookView)->Unit(benchmark::kMillisecond);

void BM_ReadHistoryView(benchmark::State& state) {
    Learner& l = TheLearner();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadHistoryView(l.dm->adocLocal, 1));
}
BENCHMARK(BM_ReadHistoryView)->Unit(benchmark::kMillisecond);

void BM_BookPage(benchmark::State& state) {
    TheLearner();
    QWidget ts;
    ts.resize(834, 616);
    auto* page = new TBookPage(&ts);
    page->resize(834, 616);
    ts.show();
    Settle();
    for (auto _ : state) {
        page->Reload();
        Settle();
        ts.repaint();
    }
    state.counters["open"] = page->view.Open();
}
BENCHMARK(BM_BookPage)->Unit(benchmark::kMillisecond);

void BM_HistoryPage(benchmark::State& state) {
    TheLearner();
    QWidget ts;
    ts.resize(834, 616);
    auto* page = new TExamHistoryPage(&ts);
    page->resize(834, 616);
    ts.show();
    page->Reload();
    Settle();
    for (auto _ : state) {
        page->Reload();
        Settle();
        ts.repaint();
    }
    state.counters["points"] = page->chart ? page->chart->Scores().size() : 0;
}
BENCHMARK(BM_HistoryPage)->Unit(benchmark::kMillisecond);

// The first open: the page and its chart are made, read and painted.
void BM_HistoryFirstOpen(benchmark::State& state) {
    TheLearner();
    for (auto _ : state) {
        QWidget ts;
        ts.resize(834, 616);
        auto* page = new TExamHistoryPage(&ts);
        page->resize(834, 616);
        ts.show();
        page->Reload();
        Settle();
        ts.repaint();
    }
}
BENCHMARK(BM_HistoryFirstOpen)->Unit(benchmark::kMillisecond);

void BM_RecordAnswer(benchmark::State& state) {
    Learner& l = TheLearner();
    int sub = 1;
    for (auto _ : state) {
        if (!RecordAnswer(l.dm->adocLocal, sub, sub % 3 != 0, TAnswerPlace::Practice,
                          QDateTime::currentDateTime(), {}))
            std::abort();
        sub = sub % kQuestions + 1;
    }
}
BENCHMARK(BM_RecordAnswer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir cache;
    qputenv("TMPDIR", QFile::encodeName(cache.path()));
    QApplication app(argc, argv);
    kvbench::UseBenchBank(kPassword);
    RecordingBoxes boxes;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
