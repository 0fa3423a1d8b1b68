// The smart practice and the pass forecast on a 15,000-question bank in 50 chapters with 50,000
// recorded answers on 12,000 of its questions: choosing the next questions and updating the forecast
// after an answer (in memory, as between two questions), and what opening 智能练习 or 考试记录 reads
// from the database (in parts too), and one answer's transaction with the memory written.
//   bench_memory --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BankBuilder.h"
#include "BenchSetup.h"
#include "Deployment.h"
#include "LearnerRecord.h"
#include "MemoryRecord.h"
#include "PassForecast.h"
#include "PracticeSession.h"
#include "uDataModule.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <random>

namespace {

const QString kPassword = QStringLiteral("bench-pass");
constexpr int kChapters = 50, kQuestions = 15000, kAnswers = 50000, kAnswered = 12000;
constexpr qint64 kNow = 1798000000;

// 50 chapters of 300 questions (120 judgement, 150 single choice, 30 multiple choice), a paper
// drawing one judgement and one single-choice question of each: 100 (area 3 adds no extras).
QString bankText() {
    QString text;
    int id = 1;
    for (int c = 1; c <= kChapters; ++c) {
        text += QStringLiteral("@chapter %1\nname: 第%1章\n\n@exam %1\nsubject: 1\ncartype: 1\narea: -1\n"
                               "paper: 1 1 0\n\n")
                    .arg(c);
        for (int i = 0; i < kQuestions / kChapters; ++i, ++id) {
            const int format = i < 120 ? 1 : i < 270 ? 2 : 3;
            text += QStringLiteral("@question %1\nchapter: %2\nformat: %3\nstem: 第%1题\n")
                        .arg(id)
                        .arg(c)
                        .arg(format);
            if (format != 1) text += QStringLiteral("A: 甲\nB: 乙\nC: 丙\nD: 丁\n");
            text += QStringLiteral("answer: %1\nexplain: 解析\n\n")
                        .arg(format == 1   ? QStringLiteral("对")
                             : format == 2 ? QStringLiteral("B")
                                           : QStringLiteral("AC"));
        }
    }
    return text;
}

struct TLearner {
    TLearner() {
        kvbench::BuildBenchBank(bankText(), dir.path(), kPassword);
        dm = std::make_unique<TdmMain>(dir.path());
        TLocalConnection& c = dm->adocLocal;
        layout = ReadPaperLayout(c, bank);
        // 50,000 answers over 60 days, stored in one go, the last of them in the answer log.
        states.assign(layout.questions.size(), TMemoryState{});
        std::mt19937_64 rnd(16);
        for (int i = 0; i < kAnswers; ++i) {
            const auto q = static_cast<std::size_t>(rnd() % kAnswered);
            const qint64 when = kNow - 60 * 86400 + static_cast<qint64>(i) * 60 * 86400 / kAnswers;
            const bool known = rnd() % 4 != 0;
            const double guess = GuessChance(layout.questions[q].format);
            if (const auto r = RecallRecordOf(states[q], known, when, guess)) {
                if (log.size() == static_cast<std::size_t>(kMemoryLogKept)) log.erase(log.begin());
                log.push_back(*r);
                logged.push_back(layout.questions[q].subID);
                if (logged.size() > log.size()) logged.erase(logged.begin());
            }
            states[q] = NextMemoryState(states[q], known, when, guess);
        }
        TLocalQuery q;
        q.SQL = CreateMemoryTableSql();
        q.ExecSQL(c);
        q.SQL = QStringLiteral("begin");
        q.ExecSQL(c);
        for (std::size_t i = 0; i < states.size(); ++i) {
            const TMemoryState& s = states[i];
            if (!s.Seen()) continue;
            q.SQL = QStringLiteral("insert into SubMemory values(%1,%2,%3,%4,%5,%6,%7,%8,%9,%10)")
                        .arg(layout.questions[i].subID)
                        .arg(s.difficulty, 0, 'g', 17)
                        .arg(s.stability, 0, 'g', 17)
                        .arg(s.lastReview)
                        .arg(s.reviews)
                        .arg(s.lapses)
                        .arg(s.firstKnown ? 1 : 0)
                        .arg(s.foreseenSum, 0, 'g', 17)
                        .arg(s.laterReviews)
                        .arg(s.laterKnown);
            q.ExecSQL(c);
        }
        q.SQL = CreateMemoryLogTableSql();
        q.ExecSQL(c);
        for (std::size_t j = 0; j < log.size(); ++j) {
            const TRecallRecord& r = log[j];
            q.SQL = QStringLiteral("insert into MemoryLog(SubID, Answered, Recall, Guess, Known, Stability, "
                                   "Elapsed) values(%1,%2,%3,%4,%5,%6,%7)")
                        .arg(logged[j])
                        .arg(kNow)
                        .arg(r.recall, 0, 'g', 17)
                        .arg(r.guess, 0, 'g', 17)
                        .arg(r.known ? 1 : 0)
                        .arg(r.stability, 0, 'g', 17)
                        .arg(r.elapsed, 0, 'g', 17);
            q.ExecSQL(c);
        }
        q.SQL = QStringLiteral("commit");
        q.ExecSQL(c);
    }
    QTemporaryDir dir;
    std::unique_ptr<TdmMain> dm;
    const TBankScope bank{1, 1, 3};
    TPaperLayout layout;
    std::vector<TMemoryState> states;
    std::vector<TRecallRecord> log;
    std::vector<int> logged; // the SubID of each record
};

TLearner& TheLearner() {
    static TLearner l;
    return l;
}

// After an answer: the answered question's state moves, and the next set is chosen from all.
void BM_NextSmartQuestions(benchmark::State& state) {
    TLearner& l = TheLearner();
    std::vector<TMemoryState> states = l.states;
    std::size_t q = 0;
    qint64 now = kNow;
    for (auto _ : state) {
        states[q] = NextMemoryState(states[q], true, now, GuessChance(l.layout.questions[q].format));
        benchmark::DoNotOptimize(SmartPracticeSet(l.layout, states, l.log, now, 50));
        q = (q + 7919) % states.size();
        now += 20;
    }
}
BENCHMARK(BM_NextSmartQuestions)->Unit(benchmark::kMillisecond);

// After an answer: the forecast again, with its estimate of the practice still needed.
void BM_UpdateForecast(benchmark::State& state) {
    TLearner& l = TheLearner();
    std::vector<TMemoryState> states = l.states;
    std::size_t q = 0;
    qint64 now = kNow;
    double pass = 0;
    for (auto _ : state) {
        states[q] = NextMemoryState(states[q], true, now, GuessChance(l.layout.questions[q].format));
        const TPassForecast f = ForecastPass(l.layout, states, l.log, now);
        pass = f.passChance;
        benchmark::DoNotOptimize(f);
        q = (q + 7919) % states.size();
        now += 20;
    }
    state.counters["pass%"] = 100 * pass;
}
BENCHMARK(BM_UpdateForecast)->Unit(benchmark::kMillisecond);

// What the menu click reads before the first question: the bank's draws, every state, the set.
void BM_ReadLayoutAndStates(benchmark::State& state) {
    TLearner& l = TheLearner();
    for (auto _ : state) {
        const TPaperLayout layout = ReadPaperLayout(l.dm->adocLocal, l.bank);
        benchmark::DoNotOptimize(SmartPracticeSet(layout, ReadMemoryStates(l.dm->adocLocal, layout),
                                                  ReadRecallLog(l.dm->adocLocal, layout), kNow, 50));
    }
}
BENCHMARK(BM_ReadLayoutAndStates)->Unit(benchmark::kMillisecond);

// What opening 考试记录 reads and works out for its 预测通过率 label.
void BM_ReadPassForecast(benchmark::State& state) {
    TLearner& l = TheLearner();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadPassForecast(l.dm->adocLocal, l.bank, kNow));
}
BENCHMARK(BM_ReadPassForecast)->Unit(benchmark::kMillisecond);

void BM_ReadLayout(benchmark::State& state) {
    TLearner& l = TheLearner();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadPaperLayout(l.dm->adocLocal, l.bank));
}
BENCHMARK(BM_ReadLayout)->Unit(benchmark::kMillisecond);

void BM_ReadStates(benchmark::State& state) {
    TLearner& l = TheLearner();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadMemoryStates(l.dm->adocLocal, l.layout));
}
BENCHMARK(BM_ReadStates)->Unit(benchmark::kMillisecond);

void BM_RecordAnswerWithMemory(benchmark::State& state) {
    TLearner& l = TheLearner();
    int sub = 1;
    for (auto _ : state) {
        if (!RecordAnswer(l.dm->adocLocal, sub, sub % 3 != 0, TAnswerPlace::Practice,
                          QDateTime::currentDateTime(), {}))
            std::abort();
        sub = sub % kQuestions + 1;
    }
}
BENCHMARK(BM_RecordAnswerWithMemory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    DeploymentSettings d;
    d.databasePassword = kPassword;
    SetDeploymentForTests(d);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
