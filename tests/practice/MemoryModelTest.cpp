// The learner's memory of each question, the pass forecast and the smart practice: the memory
// arithmetic, the paper's draws and the chance of passing, the order of the smart set, and the
// table the answers write, in the answer's transaction.
#include "LearnerRecord.h"
#include "MemoryRecord.h"
#include "PracticeSession.h"
#include "TestBank.h"
#include "uDataModule.h"

#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>

using namespace testbank;

namespace {

constexpr qint64 kDay = 86400;
constexpr qint64 kStart = 1798000000; // an evening in 2026

TMemoryState answered(std::initializer_list<std::pair<double, bool>> daysAndKnown) {
    TMemoryState s;
    for (const auto& [day, known] : daysAndKnown)
        s = NextMemoryState(s, known, kStart + static_cast<qint64>(day * kDay), 0.25);
    return s;
}

TEST(Memory, FirstAnswerAndRecallOverTime) {
    EXPECT_EQ(Retrievability(TMemoryState{}, kStart), 0) << "never answered";
    const TMemoryState known = answered({{0, true}});
    const TMemoryState notKnown = answered({{0, false}});
    EXPECT_GT(known.stability, notKnown.stability);
    EXPECT_LT(known.difficulty, notKnown.difficulty);
    EXPECT_TRUE(known.firstKnown);
    EXPECT_FALSE(notKnown.firstKnown);
    EXPECT_DOUBLE_EQ(Retrievability(known, kStart), 1);
    EXPECT_NEAR(Retrievability(known, DueAt(known)), 0.9, 1e-4);
    EXPECT_NEAR(Retrievability(known, DueAt(known, 0.7)), 0.7, 1e-4);
    EXPECT_LT(Retrievability(known, kStart + 30 * kDay), Retrievability(known, kStart + 3 * kDay));
    EXPECT_DOUBLE_EQ(Retrievability(known, kStart - kDay), 1) << "a clock set back is no time passed";
}

TEST(Memory, StabilityGrowsOnRecallMoreAfterLongerGapsAndFallsOnALapse) {
    const struct {
        const char* name;
        TMemoryState earlier, later; // `later` must end more stable than `earlier`
    } more[] = {
        {"a second recall beats the first", answered({{0, true}}), answered({{0, true}, {2, true}})},
        {"recalled after a longer gap", answered({{0, true}, {0.01, true}}),
         answered({{0, true}, {6, true}})},
        {"three spaced recalls beat two", answered({{0, true}, {2, true}}),
         answered({{0, true}, {2, true}, {9, true}})},
        {"a lapse costs stability", answered({{0, true}, {2, true}, {9, false}}),
         answered({{0, true}, {2, true}, {9, true}})},
    };
    for (const auto& c : more)
        EXPECT_LT(c.earlier.stability, c.later.stability) << c.name;

    const TMemoryState lapsed = answered({{0, true}, {3, true}, {20, false}});
    // The answer is shown after every miss: a question once known is relearned at once and outlasts
    // one missed at first sight, yet a miss never leaves it more stable than before.
    EXPECT_GT(lapsed.stability, answered({{0, false}}).stability);
    EXPECT_LT(lapsed.stability, answered({{0, true}, {3, true}}).stability);
    EXPECT_LE(answered({{0, false}, {2, false}}).stability, answered({{0, false}}).stability);
    EXPECT_EQ(lapsed.lapses, 1);
    EXPECT_EQ(lapsed.reviews, 3);
    EXPECT_EQ(lapsed.laterReviews, 2);
    EXPECT_EQ(lapsed.laterKnown, 1);
    EXPECT_GT(lapsed.foreseenSum, 0);

    TMemoryState hard;
    for (int i = 0; i < 30; ++i) {
        const double before = hard.Seen() ? hard.stability : 1e9;
        hard = NextMemoryState(hard, false, kStart + i * kDay, 0.5);
        EXPECT_LE(hard.stability, before) << "miss " << i;
    }
    EXPECT_LE(hard.difficulty, 10);
    EXPECT_GT(hard.stability, 0);
    TMemoryState easy;
    for (int i = 0; i < 30; ++i)
        easy = NextMemoryState(easy, true, kStart + i * i * kDay, 0.5);
    EXPECT_GE(easy.difficulty, 1);
    EXPECT_TRUE(std::isfinite(easy.stability));
}

double binomialTail(int n, double p, int atLeast) {
    double sum = 0;
    for (int k = atLeast; k <= n; ++k)
        sum += std::exp(std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1) + k * std::log(p) +
                        (n - k) * std::log1p(-p));
    return sum;
}

std::vector<TLayoutQuestion> bankOf(std::initializer_list<std::tuple<int, int, int>> chapterFormatCount) {
    std::vector<TLayoutQuestion> out;
    int id = 1;
    for (const auto& [chapter, format, count] : chapterFormatCount)
        for (int i = 0; i < count; ++i)
            out.push_back({id++, chapter, format});
    return out;
}

TChapter part(int chapter, int judge, int one, int more) {
    TChapter c;
    c.ChapterID = chapter;
    c.JudgeCount = judge;
    c.OneCount = one;
    c.MoreCount = more;
    return c;
}

TEST(PassForecast, DrawsOfThePaperAndTheChanceOfPassing) {
    // Chapter 1 draws 40 judgement and 50 single of 100 each (3 multiple choice of none); chapter 2
    // asks for 20 judgement of 5; area 1 adds 5 judgement and 5 single of chapter 101's 10 each.
    const TPaperLayout l =
        MakePaperLayout(bankOf({{1, 1, 100}, {1, 2, 100}, {2, 1, 5}, {101, 1, 10}, {101, 2, 10}}),
                        {part(1, 40, 50, 3), part(2, 20, 0, 0)}, ExamPaperExtras(TBankScope{1, 1, 1}), 1);
    ASSERT_EQ(l.groups.size(), 5u) << "no multiple-choice questions, no draw";
    EXPECT_EQ(l.groups[2].picks, 5) << "a chapter gives no more than it has";
    EXPECT_EQ(l.PickCount(), 40 + 50 + 5 + 5 + 5);
    EXPECT_DOUBLE_EQ(l.weight[0], 0.4);
    EXPECT_DOUBLE_EQ(l.weight[200], 1.0);
    EXPECT_DOUBLE_EQ(l.weight[205], 0.5) << "extras weigh too";

    const struct {
        double p;
        double pass;
    } uniform[] = {{1, 1}, {0, 0}, {0.9, binomialTail(105, 0.9, 90)}, {0.8, binomialTail(105, 0.8, 90)}};
    for (const auto& c : uniform)
        EXPECT_NEAR(PassChanceOfDraws(l, std::vector<double>(l.groups.size(), c.p)), c.pass, 1e-9) << c.p;

    // Subject 4: two points a question, 45 right of 50 pass.
    const TPaperLayout four = MakePaperLayout(bankOf({{1, 2, 80}}), {part(1, 0, 50, 0)}, {}, 3);
    EXPECT_NEAR(PassChanceOfDraws(four, {0.92}), binomialTail(50, 0.92, 45), 1e-9);
}

TEST(PassForecast, SaysSoWithTooFewAnswersElseScoreChanceAndWhatHoldsItBack) {
    TPaperLayout l = MakePaperLayout(bankOf({{1, 1, 60}, {2, 1, 60}, {3, 2, 60}}),
                                     {part(1, 40, 0, 0), part(2, 30, 0, 0), part(3, 0, 30, 0)}, {}, 1);
    l.chapterNames = {{1, QStringLiteral("道路交通安全法律")}, {2, QStringLiteral("交通信号")}};
    std::vector<TMemoryState> states(l.questions.size());
    for (int i = 0; i < 30; ++i)
        states[static_cast<std::size_t>(i)] = answered({{0, true}});
    TPassForecast f = ForecastPass(l, states, {}, kStart + kDay);
    EXPECT_FALSE(f.enough);
    EXPECT_EQ(f.answers, 30);
    EXPECT_TRUE(PassForecastText(f).contains(QStringLiteral("答题还太少")));

    // Chapters 1 and 2 known and fresh, chapter 3 (single choice) never seen.
    for (std::size_t i = 0; i < 120; ++i)
        states[i] = answered({{0, true}, {2, true}});
    f = ForecastPass(l, states, {}, kStart + 3 * kDay);
    ASSERT_TRUE(f.enough);
    ASSERT_EQ(f.behind.size(), 3u);
    EXPECT_EQ(f.behind[0].chapterID, 3);
    EXPECT_EQ(f.behind[0].name, QStringLiteral("第3章")) << "a chapter without a name is named by its number";
    EXPECT_GT(f.expectedScore, 70);
    EXPECT_LT(f.expectedScore, 90);
    EXPECT_LT(f.passChance, 0.15);
    EXPECT_GT(f.practiceNeeded, 0);
    const QString text = PassForecastText(f);
    EXPECT_TRUE(text.contains(QStringLiteral("预测通过率"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("还需要多少练习"))) << text.toStdString();

    // Everything known the day after: ready.
    for (auto& s : states)
        s = answered({{0, true}, {2, true}, {6, true}});
    f = ForecastPass(l, states, {}, kStart + 7 * kDay);
    EXPECT_GT(f.passChance, 0.9);
    EXPECT_EQ(f.practiceNeeded, 0);
}

TEST(PassForecast, ADrawSpreadsLikeQuestionsTakenWithoutReplacement) {
    // Variance of the right answers of k drawn of m: k p(1 - p) - k s2 (k - 1) / (m - 1).
    const std::vector<double> chance = {0.2, 0.5, 0.6, 0.9, 0.95, 0.99, 0.3, 0.7};
    for (int picks : {1, 3, 8}) {
        TPaperLayout l = MakePaperLayout(bankOf({{1, 1, 8}}), {part(1, picks, 0, 0)}, {}, 1);
        const std::vector<double> shares = DrawStrata(l, chance);
        ASSERT_EQ(shares.size(), static_cast<std::size_t>(picks));
        double mean = 0, s2 = 0, sum = 0, variance = 0;
        for (double p : chance)
            mean += p / 8;
        for (double p : chance)
            s2 += (p - mean) * (p - mean) / 8;
        for (double q : shares) {
            sum += q;
            variance += q * (1 - q);
        }
        EXPECT_NEAR(sum, picks * mean, 1e-9) << picks;
        EXPECT_NEAR(variance, picks * mean * (1 - mean) - picks * s2 * (picks - 1) / 7, 1e-9) << picks;
    }
}

TEST(PassForecast, TheLearnersLogCorrectsTheModelWhereItReaches) {
    const TPaperLayout l = MakePaperLayout(bankOf({{1, 1, 10}}), {part(1, 5, 0, 0)}, {}, 1);
    const std::vector<TMemoryState> none(l.questions.size());
    const TLearnerCalibration plain = Calibrate(l, none, {});
    for (double r : {0.3, 0.9, 0.999})
        EXPECT_NEAR(plain.Corrected(r, 2), r, 1e-9) << "no log: the model as it is";

    // A learner who at the model's 90 % answers only half of single-choice questions right: knows a
    // third, the rest guessed.
    std::vector<TRecallRecord> log;
    for (int i = 0; i < 600; ++i)
        log.push_back({0.88 + 0.04 * (i % 3) / 2, 0.25, i % 2 == 0, 2, 1});
    const TLearnerCalibration c = Calibrate(l, none, log);
    EXPECT_NEAR(c.Corrected(0.9, 2), 1.0 / 3, 0.05);
    EXPECT_LT(c.Spread(std::log(9.0)), 0.5);
    // Beyond the log's recall the model's own slope: still lower, never upside down.
    EXPECT_LT(c.Corrected(0.999, 2), 0.999);
    EXPECT_GT(c.Corrected(0.999, 2), c.Corrected(0.95, 2));
    // A few answers move it less.
    log.resize(6);
    EXPECT_GT(Calibrate(l, none, log).Corrected(0.9, 2), c.Corrected(0.9, 2) + 0.2);

    // Answers in the same sitting are not logged: they say nothing of forgetting.
    const TMemoryState once = answered({{0, true}});
    EXPECT_FALSE(RecallRecordOf(TMemoryState{}, true, kStart, 0.5));
    EXPECT_FALSE(RecallRecordOf(once, false, kStart + 600, 0.5));
    const auto later = RecallRecordOf(once, true, kStart + 3 * kDay, 0.5);
    ASSERT_TRUE(later);
    EXPECT_DOUBLE_EQ(later->recall, Retrievability(once, kStart + 3 * kDay));
    EXPECT_DOUBLE_EQ(later->elapsed, 3);
}

TEST(SmartPractice, DueByPointsAtStakeThenNeverSeenThenWhatNoPaperDraws) {
    // Chapter 1: 10 of 20 on a paper (0.5 a question); chapter 2: 2 of 20 (0.1); chapter 3: none.
    const TPaperLayout l = MakePaperLayout(bankOf({{1, 1, 20}, {2, 1, 20}, {3, 1, 20}}),
                                           {part(1, 10, 0, 0), part(2, 2, 0, 0)}, {}, 1);
    std::vector<TMemoryState> states(l.questions.size());
    auto all = [&](int from, int to, const TMemoryState& s) {
        for (int i = from; i < to; ++i)
            states[static_cast<std::size_t>(i)] = s;
    };
    all(0, 60, answered({{0, true}, {2, true}})); // all fresh at day 2
    const qint64 now = kStart + 3 * kDay;
    TSmartSet set = SmartPracticeSet(l, states, {}, now, 50);
    EXPECT_TRUE(set.questions.empty());
    // Due when the learner's recall reaches the target: not a minute before, then at once.
    EXPECT_GT(set.nextDue, now);
    EXPECT_TRUE(SmartPracticeSet(l, states, {}, set.nextDue - 60, 50).questions.empty());
    EXPECT_EQ(SmartPracticeSet(l, states, {}, set.nextDue + 60, 50).questions.size(), 50u);
    EXPECT_TRUE(NothingDueText(set.nextDue).startsWith(QStringLiteral("今天的复习已完成")));

    const TMemoryState longAgo = answered({{-60, true}});
    states[25] = longAgo;                // chapter 2, due
    states[5] = longAgo;                 // chapter 1, due
    states[45] = longAgo;                // chapter 3, due but never drawn
    states[6] = TMemoryState{};          // chapter 1, never seen
    states[26] = TMemoryState{};         // chapter 2, never seen
    states[7] = answered({{-12, true}}); // chapter 1, due, recall higher than 25's but more at stake
    set = SmartPracticeSet(l, states, {}, now, 50);
    EXPECT_EQ(set.questions, (std::vector<int>{5, 7, 25, 6, 26, 45}));
    EXPECT_EQ(set.due, 4);
    EXPECT_EQ(set.fresh, 2);
    EXPECT_EQ(SmartPracticeSet(l, states, {}, now, 2).questions, (std::vector<int>{5, 7}));
}

class MemoryTable : public BankFixture {
protected:
    void SetUp() override {
        Source s;
        s.chapter(1).exam(1, 1, 1, -1, 3, 0, 0).chapter(2).exam(2, 1, 1, -1, 1, 0, 0);
        s.questions(1, 1, 100, 4).questions(2, 1, 200, 4);
        build(s);
        selectBank(1, 1, 3); // an area without extras
    }
    TMemoryState state(int subID) { return ReadMemoryState(dm->adocLocal, subID); }
    const QDateTime when = QDateTime(QDate(2026, 12, 21), QTime(20, 15));
};

TEST_F(MemoryTable, EveryAnswerMovesItsQuestionsMemoryInTheAnswersTransaction) {
    TLocalConnection& c = dm->adocLocal;
    ASSERT_TRUE(RecordAnswer(c, 100, true, TAnswerPlace::Practice, when, {}));
    EXPECT_EQ(state(100), NextMemoryState({}, true, when.toSecsSinceEpoch(), 0.5));
    // Right after 显示答案: in the record a right answer, in the memory not known.
    ASSERT_TRUE(RecordAnswer(c, 101, true, TAnswerPlace::Practice, when, {}, nullptr, nullptr, true));
    EXPECT_EQ(ReadSubRecord(c, 101).right, 1);
    EXPECT_FALSE(state(101).firstKnown);
    // A failing statement of the answer leaves the memory as it was.
    EXPECT_FALSE(RecordAnswer(c, 100, false, TAnswerPlace::Book, when.addDays(1),
                              {QStringLiteral("update NoSuchTable set x=1")}));
    EXPECT_EQ(state(100).reviews, 1);

    // A hand-in: wrong answers into record and memory, right ones into the memory alone.
    TExamRecord exam;
    exam.taken = when.addDays(2);
    ASSERT_TRUE(SaveHandedInExam(c, exam, {}, {102}, nullptr, nullptr, {100, 103}));
    EXPECT_EQ(state(100).reviews, 2);
    EXPECT_EQ(state(100).lastReview, exam.taken.toSecsSinceEpoch());
    EXPECT_FALSE(state(102).firstKnown);
    EXPECT_TRUE(state(103).firstKnown);
    EXPECT_EQ(ReadSubRecord(c, 103), TSubRecord{});
}

TEST_F(MemoryTable, LaterAnswersGoIntoTheLogTheMostRecentKept) {
    TLocalConnection& c = dm->adocLocal;
    const TPaperLayout layout = ReadPaperLayout(c, TBankScope{1, 1, 3});
    ASSERT_TRUE(RecordAnswer(c, 100, true, TAnswerPlace::Practice, when, {}));
    EXPECT_TRUE(ReadRecallLog(c, layout).empty()) << "a first answer foresees nothing";
    ASSERT_TRUE(RecordAnswer(c, 100, false, TAnswerPlace::Practice, when.addDays(2), {}));
    const std::vector<TRecallRecord> log = ReadRecallLog(c, layout);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], *RecallRecordOf(NextMemoryState({}, true, when.toSecsSinceEpoch(), 0.5), false,
                                      when.addDays(2).toSecsSinceEpoch(), 0.5));

    TLocalQuery q;
    q.SQL = QStringLiteral("begin");
    q.ExecSQL(c);
    for (int k = 0; k < kMemoryLogKept + 5; ++k)
        WriteMemoryAnswer(c, 101 + k % 3, k % 4 != 0, when.addDays(3 + k).toSecsSinceEpoch());
    q.SQL = QStringLiteral("commit");
    q.ExecSQL(c);
    q.SQL = QStringLiteral("select count(*), min(Seq) from MemoryLog");
    q.Open(c);
    EXPECT_EQ(q.FieldAt(0).AsInteger(), kMemoryLogKept);
    EXPECT_GT(q.FieldAt(1).AsInteger(), 1) << "the oldest went first";
    const std::vector<TRecallRecord> kept = ReadRecallLog(c, layout);
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(kMemoryLogKept));
    EXPECT_FALSE(kept.back().known) << "oldest first, the last answer last";
    EXPECT_TRUE(kept[kept.size() - 2].known);
}

// A front end that keeps the set's question IDs and what it was told.
class Front : public TPracticeFrontEnd {
public:
    void LoadQuestionSet(TLocalQuery& q) override {
        ids.clear();
        for (const TSub& s : ReadQuestionSet(q, kModeSmart, 1))
            if (s.SubID) ids.push_back(s.SubID);
    }
    void BeginQuestionSet() override {}
    void ResumeQuestionSet() override {}
    void Tell(const QString& text, BoxIcon) override { told << text; }
    std::vector<int> ids;
    QStringList told;
};

TEST_F(MemoryTable, TheSmartSetThroughTheSessionAndWhenNothingIsDue) {
    Front front;
    TPracticeSession s(dm->adocLocal, TBankScope{1, 1, 3}, front);
    const qint64 now = when.toSecsSinceEpoch();
    // Never answered: chapter 1 (3 of 4 on a paper) before chapter 2 (1 of 4).
    ASSERT_TRUE(s.LoadSmartSet(now));
    EXPECT_EQ(front.ids, (std::vector<int>{100, 101, 102, 103, 200, 201, 202, 203}));
    for (int id : front.ids)
        ASSERT_TRUE(RecordAnswer(dm->adocLocal, id, true, TAnswerPlace::Practice, when, {}));
    ASSERT_TRUE(RecordAnswer(dm->adocLocal, 201, false, TAnswerPlace::Practice, when.addSecs(60), {}));
    EXPECT_FALSE(s.LoadSmartSet(now + 120));
    ASSERT_EQ(front.told.size(), 1);
    EXPECT_TRUE(front.told[0].startsWith(QStringLiteral("今天的复习已完成，下次复习时间：")))
        << front.told[0].toStdString();
    // The next morning the question answered wrongly is due first.
    ASSERT_TRUE(s.LoadSmartSet(now + 86400));
    EXPECT_EQ(front.ids.front(), 201);
    const TPassForecast f = ReadPassForecast(dm->adocLocal, TBankScope{1, 1, 3}, now + 86400);
    EXPECT_EQ(f.answers, 9);
    EXPECT_FALSE(f.enough);
}

} // namespace
