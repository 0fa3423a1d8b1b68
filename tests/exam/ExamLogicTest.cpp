// Exam rules without a database: scoring and the pass mark, the verdict texts, the reset rule and
// the extra parts by area, subject and vehicle class.
#include "ExamPaper.h"
#include "ExamScore.h"
#include "FieldCipher.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Answered {
    QString MyAnswer;
    QString SubAnswer; // stored (encoded)
};

// A set of `total` questions whose right answer is "B"; the first `right` are answered right,
// the next `wrong` wrongly, the rest left unanswered. Element 0 holds no question.
std::vector<Answered> paper(int total, int right, int wrong) {
    std::vector<Answered> subs(1);
    for (int i = 0; i < total; ++i) {
        QString mine = i < right ? QStringLiteral("B") : i < right + wrong ? QStringLiteral("C") : QString();
        subs.push_back({mine, StrToCode(QStringLiteral("B"))});
    }
    return subs;
}

TEST(ExamScore, PointsAndPassMarkAtTheBoundaries) {
    struct Case {
        const char* name;
        int subject, total, right, wrong;
        int score;
        bool passed;
    };
    const Case cases[] = {
        {"subject one, 90 right", 1, 100, 90, 10, 90, true},
        {"subject one, 89 right", 1, 100, 89, 11, 89, false},
        {"subject one, 89 right and the rest unanswered", 1, 100, 89, 0, 89, false},
        {"subject one, all right", 1, 100, 100, 0, 100, true},
        {"subject four, 45 right", 3, 50, 45, 5, 90, true},
        {"subject four, 44 right", 3, 50, 44, 0, 88, false},
        {"nothing answered", 1, 100, 0, 0, 0, false},
        {"nothing answered, subject four", 3, 50, 0, 0, 0, false},
        {"empty set", 1, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        const int score = ExamScoreOf(paper(c.total, c.right, c.wrong), c.subject);
        EXPECT_EQ(score, c.score) << c.name;
        EXPECT_EQ(ExamPassed(score), c.passed) << c.name;
    }
}

TEST(ExamScore, OnlyExactAnswersOfQuestionsOneToNCount) {
    std::vector<Answered> subs = {
        {QStringLiteral("A"), StrToCode(QStringLiteral("A"))}, // element 0: never scored
        {QStringLiteral("AC"), StrToCode(QStringLiteral("A")) + StrToCode(QStringLiteral("C"))},
        {QStringLiteral("CA"), StrToCode(QStringLiteral("AC"))},
        {QStringLiteral("A"), StrToCode(QStringLiteral("AC"))},
        {QStringLiteral("对"), StrToCode(QStringLiteral("对"))},
        {QStringLiteral("错"), StrToCode(QStringLiteral("对"))},
        // An unanswered question is wrong, even where the stored answer decodes to nothing.
        {QString(), QString()},
    };
    EXPECT_EQ(ExamScoreOf(subs, 1), 2);
    EXPECT_EQ(ExamScoreOf(subs, 3), 4);
}

TEST(ExamScore, VerdictTextsAndPicture) {
    const TExamVerdict fail = ExamVerdict(0);
    EXPECT_EQ(fail.Picture, QStringLiteral("NoPass"));
    EXPECT_EQ(fail.ScoreText, QStringLiteral("0分"));
    EXPECT_EQ(fail.Verdict, QStringLiteral("很遗憾，您本次考试不合格！"));
    EXPECT_EQ(fail.Wish, QStringLiteral("祝您下次考试成功！"));
    EXPECT_EQ(ExamVerdict(89).Picture, QStringLiteral("NoPass"));
    EXPECT_EQ(ExamVerdict(89).ScoreText, QStringLiteral("89分"));

    const TExamVerdict pass = ExamVerdict(90);
    EXPECT_EQ(pass.Picture, QStringLiteral("Pass"));
    EXPECT_EQ(pass.ScoreText, QStringLiteral("90分"));
    EXPECT_EQ(pass.Verdict, QStringLiteral("恭喜您，本次考试合格！"));
    EXPECT_EQ(pass.Wish, QStringLiteral("祝您考试满分！"));
}

TChapter judgeChapter(int id, int count, int cur, int fact) {
    TChapter c;
    c.ChapterID = id;
    c.JudgeCount = count;
    c.JudgeCurCount = cur;
    c.JudgeFactCount = fact;
    return c;
}

TEST(ExamReset, SignedComparisonOfRemainingQuestionsWithTheShare) {
    struct Case {
        const char* name;
        int count, cur, fact;
        bool reset;
    };
    const Case cases[] = {
        {"15 of 20 used, 10 a paper", 10, 15, 20, true},
        {"10 of 20 used, exactly 10 left", 10, 10, 20, false},
        {"fewer questions than the share", 10, 0, 5, true},
        {"current above fact with no share", 0, 10, 5, true},
        {"nothing at all", 0, 0, 0, false},
        {"negative share never resets", -1, 0, 0, false},
        {"negative current leaves more", 10, -5, 6, false},
        {"huge fact with negative current does not wrap", 10, -1, INT_MAX, false},
        {"very negative fact does not wrap", 0, 1, INT_MIN, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExamNeedsReset(judgeChapter(7, c.count, c.cur, c.fact), 1), c.reset) << c.name;
}

TEST(ExamReset, StatementsPerChapterAndFormatInOrder) {
    TChapter a = judgeChapter(3, 10, 15, 20); // judgement resets
    a.OneCount = 5;
    a.OneFactCount = 5; // single choice keeps its exclusions
    a.MoreCount = 2;
    a.MoreFactCount = 1; // multiple choice resets
    TChapter b = judgeChapter(12, 1, 0, 40);
    b.OneCount = 3;
    b.OneCurCount = 38;
    b.OneFactCount = 40; // single choice resets
    const std::vector<QString> expected = {
        "delete from FinishedSub where ChapterID=3 and SubFormatID=1 ",
        "update ExamInfo set JudgeCurCount=0 where ChapterID=3",
        "delete from FinishedSub where ChapterID=3 and SubFormatID=3 ",
        "update ExamInfo set MoreCurCount=0 where ChapterID=3",
        "delete from FinishedSub where ChapterID=12 and SubFormatID=2 ",
        "update ExamInfo set OneCurCount=0 where ChapterID=12",
    };
    EXPECT_EQ(ExamResetStatements({a, b}), expected);
}

TEST(ExamPaperExtras, ByAreaSubjectAndVehicleClass) {
    using P = TExamPaperExtra;
    const std::vector<P> none;
    const std::vector<P> s1Both = {{5, 101, 1, 103}, {5, 101, 2, 103}};
    const std::vector<P> s1Single = {{5, 101, 2, 103}};
    const std::vector<P> carBoth = {{2, 308, 1, 309}, {3, 308, 2, 309}};
    const std::vector<P> carSingle = {{3, 308, 2, 309}};
    const std::vector<P> otherBoth = {{2, 301, 1, 303}, {3, 301, 2, 303}};
    const std::vector<P> otherSingle = {{3, 301, 2, 303}};
    struct Case {
        int area;
        std::vector<P> subjectOne, fourCar, fourTruck, fourBus;
    };
    const Case cases[] = {
        {1, s1Both, carBoth, otherBoth, otherBoth},
        {5, s1Single, carSingle, otherSingle, otherSingle},
        {15, none, none, none, none},
        {16, s1Both, carBoth, otherBoth, otherBoth},
        {24, s1Both, carBoth, otherBoth, otherBoth},
        {32, s1Both, carBoth, otherBoth, otherBoth},
        {33, none, none, none, none},
        {0, none, none, none, none},
        {-1, none, none, none, none},
    };
    for (const Case& c : cases) {
        for (int carType = 1; carType <= 3; ++carType)
            EXPECT_EQ(ExamPaperExtras(TBankScope{1, carType, c.area}), c.subjectOne)
                << "area " << c.area << " class " << carType;
        EXPECT_EQ(ExamPaperExtras(TBankScope{3, 1, c.area}), c.fourCar) << "area " << c.area;
        EXPECT_EQ(ExamPaperExtras(TBankScope{3, 2, c.area}), c.fourTruck) << "area " << c.area;
        EXPECT_EQ(ExamPaperExtras(TBankScope{3, 3, c.area}), c.fourBus) << "area " << c.area;
        // Any subject other than one counts as subject four.
        EXPECT_EQ(ExamPaperExtras(TBankScope{2, 1, c.area}), c.fourCar) << "area " << c.area;
    }
}

} // namespace
