// The plain rules of the question page: key rules, grid and bar arithmetic, statistics, loading a
// question set from rows, the exam shuffle and the practice statements on a real database.
#include "BoxReport.h"
#include "FieldCipher.h"
#include "KeyRules.h"
#include "PracticeFixture.h"
#include "PracticeSql.h"
#include "QuestionSet.h"
#include "Random.h"
#include "RunLocalQuery.h"

#include <gtest/gtest.h>
#include <set>

namespace {

struct KeyCase {
    const char* name;
    int vk;
    const char* captionB;
    const char* captionC;
    TKeyAction expected;
    TAnswerKeys keys{};
};

TAnswerKeys DefaultMap() {
    return TAnswerKeys{7, 8, 9, 5, 4, 6, 0, 1};
}

TEST(KeyRules, EightRulesInOrder) {
    const KeyCase cases[] = {
        {"left", 37, "B", "C", TKeyAction::Last},
        {"up", 38, "对", "错", TKeyAction::Last},
        {"keypadMinus", 109, "B", "C", TKeyAction::Last},
        {"minus", 189, "B", "C", TKeyAction::Last},
        {"right", 39, "B", "C", TKeyAction::Next},
        {"down", 40, "B", "C", TKeyAction::Next},
        {"keypadPlus", 107, "B", "C", TKeyAction::Next},
        {"equals", 187, "B", "C", TKeyAction::Next},
        {"aOnChoice", 65, "B", "C", TKeyAction::A},
        {"aOnJudgementConsumedByRule3", 65, "对", "错", TKeyAction::A},
        {"bOnChoice", 66, "B", "C", TKeyAction::B},
        {"bOnJudgementIsRight", 66, "对", "错", TKeyAction::Right},
        {"cOnChoice", 67, "B", "C", TKeyAction::C},
        {"cOnJudgementIsWrong", 67, "对", "错", TKeyAction::Wrong},
        {"d", 68, "对", "错", TKeyAction::D},
        {"otherLetter", 69, "B", "C", TKeyAction::None},
        {"pageUpUnmapped", 33, "B", "C", TKeyAction::None},
        {"keypad7Unmapped", 103, "B", "C", TKeyAction::None},
        {"above255", 256 + 65, "B", "C", TKeyAction::None},
        {"zero", 0, "B", "C", TKeyAction::None},
        {"pageUpMapped", 33, "B", "C", TKeyAction::Last, DefaultMap()},
        {"pageDownMapped", 34, "B", "C", TKeyAction::Next, DefaultMap()},
        {"keypad7IsA", 103, "B", "C", TKeyAction::A, DefaultMap()},
        {"keypad8IsB", 104, "B", "C", TKeyAction::B, DefaultMap()},
        {"keypad8OnJudgementNothing", 104, "对", "错", TKeyAction::None, DefaultMap()},
        {"keypad4IsRight", 100, "对", "错", TKeyAction::Right, DefaultMap()},
        {"keypad4OnChoiceNothing", 100, "B", "C", TKeyAction::None, DefaultMap()},
        {"keypad6IsWrong", 102, "对", "错", TKeyAction::Wrong, DefaultMap()},
        {"keypad5IsD", 101, "对", "错", TKeyAction::D, DefaultMap()},
        // The A key also mapped to Right: rule 3 takes it first, also on a judgement question.
        {"sharedAandRight", 103, "对", "错", TKeyAction::A, TAnswerKeys{7, 8, 9, 5, 7, 6, 0, 1}},
        {"outOfListMeansNone", 96 + 10, "B", "C", TKeyAction::None,
         TAnswerKeys{10, -1, -1, -1, -1, -1, 5, -1}},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(KeyRuleFor(c.vk, QString::fromUtf8(c.captionB), QString::fromUtf8(c.captionC), c.keys),
                  c.expected)
            << c.name;
}

TEST(GridAndBar, CellsRowsWidthsAndClicks) {
    EXPECT_EQ(GridRowCount(0), 1);
    EXPECT_EQ(GridRowCount(15), 1);
    EXPECT_EQ(GridRowCount(16), 2);
    EXPECT_EQ(QuestionRow(16), 1);
    EXPECT_EQ(QuestionColumn(16), 0);
    EXPECT_EQ(QuestionRow(15), 0);
    EXPECT_EQ(QuestionColumn(15), 14);
    EXPECT_EQ(CellQuestion(1, 4), 20);
    // Room for the scroll bar only when the rows do not fit.
    EXPECT_EQ(FittedColumnWidth(3, 820, 200), 53);
    EXPECT_EQ(FittedColumnWidth(8, 820, 200), 52);
    EXPECT_EQ(FittedColumnWidth(7, 820, 200), 53);
    // 100 questions on a bar 838 wide.
    EXPECT_EQ(BarQuestionAt(8, 838, 100), 0);
    EXPECT_EQ(BarQuestionAt(9, 838, 100), 1);
    EXPECT_EQ(BarQuestionAt(837, 838, 100), 99);
    EXPECT_EQ(BarQuestionAt(57, 838, 148), 10);
    EXPECT_EQ(BarQuestionAt(5, 0, 100), 0);
    EXPECT_EQ(BarPercent(37, 100), 37);
    EXPECT_EQ(BarPercent(1, 3), 33);
    EXPECT_EQ(BarPercent(2, 3), 67);
    EXPECT_EQ(BarPercent(0, 0), 0);
}

TEST(Navigation, ButtonsByPosition) {
    struct {
        int n, count;
        bool last, next;
    } cases[] = {{1, 1, false, false},
                 {1, 5, false, true},
                 {3, 5, true, true},
                 {5, 5, true, false},
                 {1, 0, false, false}};
    for (auto c : cases) {
        const TNavState s = NavigationFor(c.n, c.count);
        EXPECT_EQ(s.lastEnabled, c.last) << c.n << "/" << c.count;
        EXPECT_EQ(s.nextEnabled, c.next) << c.n << "/" << c.count;
    }
}

TSub Answered(const QString& right, const QString& mine) {
    TSub s;
    s.SubFormatID = 2;
    s.SubAnswer = StrToCode(right);
    s.MyAnswer = mine;
    return s;
}

TEST(Statistics, CountsTheWholeSetAndFormats) {
    TSubs subs(1);
    EXPECT_EQ(RightRateText(CountAnswers(subs)), QStringLiteral("正确率：0.00%"));
    EXPECT_EQ(AllAndRightText(CountAnswers(subs)), QStringLiteral("正确/答题：0/0"));
    subs.push_back(Answered(QStringLiteral("A"), QStringLiteral("A")));
    subs.push_back(Answered(QStringLiteral("B"), QStringLiteral("C")));
    subs.push_back(Answered(QStringLiteral("对"), QStringLiteral("对")));
    subs.push_back(Answered(QStringLiteral("D"), QString()));
    const TAnswerStats st = CountAnswers(subs);
    EXPECT_EQ(st.answered, 3);
    EXPECT_EQ(st.right, 2);
    EXPECT_EQ(RightRateText(st), QStringLiteral("正确率：66.67%"));
    EXPECT_EQ(AllAndRightText(st), QStringLiteral("正确/答题：2/3"));
    EXPECT_EQ(ResultMark(subs[1]), QStringLiteral("√"));
    EXPECT_EQ(ResultMark(subs[2]), QStringLiteral("×"));
    EXPECT_EQ(ResultMark(subs[4]), QString());
    EXPECT_EQ(FirstUnanswered(subs), 4);
    subs[4].MyAnswer = QStringLiteral("D");
    EXPECT_EQ(FirstUnanswered(subs), 1);
    EXPECT_EQ(JoinMarkedLetters(true, false, true, true), QStringLiteral("ACD"));
}

TEST(Statistics, KeptAnswerFollowsAChangedRecord) {
    TSub s = Answered(QStringLiteral("A"), QStringLiteral("A"));
    EXPECT_EQ(s.RightAnswer(), QStringLiteral("A"));
    s.SubAnswer = StrToCode(QStringLiteral("BD"));
    EXPECT_EQ(s.RightAnswer(), QStringLiteral("BD"));
    EXPECT_FALSE(s.AnsweredRight());
}

// Decoded option texts of a shuffled question, in shown order.
QStringList Shown(const TSub& s) {
    return {CodeToStr(s.AAnswer), CodeToStr(s.BAnswer), CodeToStr(s.CAnswer), CodeToStr(s.DAnswer)};
}

TSub Choice(int format, const QString& answer) {
    TSub s;
    s.SubFormatID = format;
    s.AAnswer = StrToCode(QStringLiteral("甲"));
    s.BAnswer = StrToCode(QStringLiteral("乙"));
    s.CAnswer = StrToCode(QStringLiteral("丙"));
    s.DAnswer = StrToCode(QStringLiteral("丁"));
    s.SubAnswer = StrToCode(answer);
    return s;
}

TEST(ExamShuffle, AnswerFollowsItsOptionsForEverySeed) {
    const QString letters = QStringLiteral("ABCD");
    const QStringList stored{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                             QStringLiteral("丁")};
    std::set<QString> orders;
    for (std::uint32_t seed = 0; seed < 60; ++seed) {
        SeedProgramRandom(seed);
        TSub single = Choice(2, QStringLiteral("B"));
        ShuffleOptions(single);
        const QStringList shown = Shown(single);
        orders.insert(shown.join(QString()));
        EXPECT_EQ(QStringList(shown).size(), 4);
        EXPECT_EQ(std::set<QString>(shown.begin(), shown.end()).size(), 4u) << "a permutation";
        EXPECT_EQ(CodeToStr(single.SubAnswer), QString(letters.at(shown.indexOf(QStringLiteral("乙")))));

        TSub multi = Choice(3, QStringLiteral("AC"));
        ShuffleOptions(multi);
        const QStringList m = Shown(multi);
        QString expect;
        for (int i = 0; i < 4; ++i)
            if (m[i] == QStringLiteral("甲") || m[i] == QStringLiteral("丙")) expect += letters.at(i);
        EXPECT_EQ(CodeToStr(multi.SubAnswer), expect);
    }
    EXPECT_GT(orders.size(), 12u) << "the shuffle draws from the program generator";
}

TEST(ExamShuffle, MultipleAnswerDrawnToDAndBDecodesToBD) {
    // Find a seed that draws A to D and C to B, and check the rebuilt answer.
    for (std::uint32_t seed = 0; seed < 2000; ++seed) {
        SeedProgramRandom(seed);
        TSub s = Choice(3, QStringLiteral("AC"));
        ShuffleOptions(s);
        const QStringList m = Shown(s);
        if (m[3] == QStringLiteral("甲") && m[1] == QStringLiteral("丙")) {
            EXPECT_EQ(CodeToStr(s.SubAnswer), QStringLiteral("BD"));
            return;
        }
    }
    FAIL() << "no seed drew A to D and C to B";
}

class PracticeDb : public ::testing::Test {
protected:
    void SetUp() override {
        bank.Chapter(1);
        bank.Chapter(2);
        bank.Chapter(3, 3); // subject four
        bank.AddMixed(2, 6, 200);
        bank.AddMixed(1, 6, 100);
        bank.AddMixed(3, 4, 300);
        bank.Add({150, 1, 1, QStringLiteral("多余的题"), QStringLiteral("对"), {}, {}, true});
        dm = bank.OpenDataModule();
        ASSERT_FALSE(dm->TerminateRequested);
    }
    std::vector<int> Ids(const QString& sql) {
        EXPECT_TRUE(RunLocalQuery(dm->adoqSub, sql, QStringLiteral("open"), false)) << sql.toStdString();
        std::vector<int> ids;
        for (dm->adoqSub.First(); !dm->adoqSub.Eof(); dm->adoqSub.Next())
            ids.push_back(dm->adoqSub.FieldByName(QStringLiteral("SubID")).AsInteger());
        return ids;
    }
    RecordingBoxes boxes;
    FixtureBank bank;
    std::unique_ptr<TdmMain> dm;
    TBankScope scope{1, 1, 1};
};

TEST_F(PracticeDb, ChapterOrderRandomOrderAndOneChapter) {
    const std::vector<int> ordered = Ids(PracticeSetSql(scope, QStringLiteral(" "), 1));
    EXPECT_EQ(ordered, (std::vector<int>{100, 101, 102, 103, 104, 105, 200, 201, 202, 203, 204, 205}));
    SeedProgramRandom(7);
    std::vector<int> random = Ids(PracticeSetSql(scope, QStringLiteral(" "), 2));
    EXPECT_NE(random, ordered);
    std::sort(random.begin(), random.end());
    EXPECT_EQ(random, ordered) << "every question exactly once";
    EXPECT_EQ(Ids(PracticeSetSql(scope, QStringLiteral("and s.ChapterID = 2"), 1)),
              (std::vector<int>{200, 201, 202, 203, 204, 205}));
    EXPECT_EQ(Ids(PracticeSetSql({3, 1, 1}, QStringLiteral(" "), 1)), (std::vector<int>{300, 301, 302, 303}));
    EXPECT_TRUE(Ids(PracticeSetSql({1, 2, 1}, QStringLiteral(" "), 1)).empty()) << "another vehicle class";
}

TEST_F(PracticeDb, FreshProgressResumeAndRecordedAnswers) {
    for (const QString& sql : {DropProgressSql(), CreateProgressSql(), FillProgressSql(scope)})
        ASSERT_TRUE(RunLocalQuery(dm->adoqSub, sql, QStringLiteral("execute"), false)) << sql.toStdString();
    EXPECT_EQ(Ids(QStringLiteral("select SubID from LastOrderSub")).size(), 12u);
    EXPECT_TRUE(Ids(ResumeCheckSql(1)).empty());
    ASSERT_TRUE(RunLocalQuery(dm->adoqSub, RecordAnswerSql(QStringLiteral("对"), 100),
                              QStringLiteral("execute"), false));
    ASSERT_TRUE(RunLocalQuery(dm->adoqSub, RecordAnswerSql(QStringLiteral("it's"), 101),
                              QStringLiteral("execute"), false));
    EXPECT_EQ(Ids(ResumeCheckSql(1)), (std::vector<int>{100, 101}));
    EXPECT_TRUE(Ids(ResumeCheckSql(3)).empty());
    // A duplicated progress row does not repeat its question.
    bank.Exec(QStringLiteral("insert into LastOrderSub values(100,'对',1)"));
    ASSERT_TRUE(RunLocalQuery(dm->adoqSub, ResumeSetSql(scope), QStringLiteral("open"), false));
    TSubs subs = ReadQuestionSet(dm->adoqSub, kModeSequential, 1);
    ASSERT_EQ(QuestionCount(subs), 12);
    EXPECT_EQ(subs[1].MyAnswer, QStringLiteral("对"));
    EXPECT_EQ(subs[2].MyAnswer, QStringLiteral("it's"));
    EXPECT_EQ(subs[3].MyAnswer, QString());
    ASSERT_TRUE(RunLocalQuery(dm->adoqSub, MarkWrongSql(102), QStringLiteral("execute"), false));
    EXPECT_EQ(Ids(QStringLiteral("select SubID from Sub where WrongMark=1")), (std::vector<int>{102}));
    // The table can be found missing before the resume check would fail.
    EXPECT_EQ(Ids(QStringLiteral("select 1 as SubID from sqlite_master where ") +
                  ProgressTableExistsSql().section(QStringLiteral(" where "), 1))
                  .size(),
              1u);
}

TEST_F(PracticeDb, ReadingRowsByModeAndEdgeSizes) {
    ASSERT_TRUE(RunLocalQuery(dm->adoqSub, QStringLiteral("select s.*,'A' as OldMyAnswer from Sub s where 0"),
                              QStringLiteral("open"), false));
    TSubs none = ReadQuestionSet(dm->adoqSub, kModeSequential, 1);
    EXPECT_EQ(none.size(), 1u);

    ASSERT_TRUE(RunLocalQuery(dm->adoqSub,
                              QStringLiteral("select s.*,'A' as OldMyAnswer from Sub s order by SubID"),
                              QStringLiteral("open"), false));
    TSubs random = ReadQuestionSet(dm->adoqSub, kModeRandom, 3);
    ASSERT_EQ(QuestionCount(random), 17);
    for (std::size_t i = 1; i < random.size(); ++i)
        EXPECT_TRUE(random[i].MyAnswer.isEmpty()) << "only sequential practice takes stored answers";
    EXPECT_EQ(random[1].SubID, 100);
    EXPECT_EQ(random[1].SubSubID, 3);
    EXPECT_TRUE(random[1].AAnswer.isEmpty()) << "judgement questions carry no options";
    EXPECT_EQ(CodeToStr(random[2].BAnswer), QStringLiteral("12个月"));
    EXPECT_TRUE(random[0].SubContent.isEmpty()) << "element 0 holds no question";

    SeedProgramRandom(3);
    dm->adoqSub.First();
    TSubs exam = ReadQuestionSet(dm->adoqSub, kModeExam, 1);
    EXPECT_EQ(exam[1].SubAnswer, random[1].SubAnswer) << "judgement keeps its stored answer";
    for (std::size_t i = 1; i < exam.size(); ++i)
        if (exam[i].IsChoice()) {
            const QStringList shown = Shown(exam[i]);
            const QString right = exam[i].RightAnswer();
            for (QChar letter : right)
                EXPECT_TRUE(shown[letter.unicode() - u'A'] == QStringLiteral("12个月") ||
                            shown[letter.unicode() - u'A'] == QStringLiteral("酒后驾驶") ||
                            shown[letter.unicode() - u'A'] == QStringLiteral("超速行驶"))
                    << exam[i].SubID;
        }
}

TEST_F(PracticeDb, MediaNamesAreTrimmedAndTypesLowered) {
    bank.Exec(QStringLiteral("update Sub set SubContentPic='   ',SubContentPicType=' JPG ' where SubID=100"));
    bank.Exec(QStringLiteral("update Sub set SubContentPic=' s02 ',SubContentPicType='Swf' where SubID=101"));
    ASSERT_TRUE(RunLocalQuery(dm->adoqSub,
                              QStringLiteral("select * from Sub where SubID in (100,101) order by SubID"),
                              QStringLiteral("open"), false));
    const TSubs subs = ReadQuestionSet(dm->adoqSub, kModeRandom, 1);
    ASSERT_EQ(QuestionCount(subs), 2);
    EXPECT_TRUE(subs[1].SubContentPic.isEmpty()) << "a blank name is no media";
    EXPECT_EQ(subs[1].SubContentPicType, QStringLiteral("jpg"));
    EXPECT_EQ(subs[2].SubContentPic, QStringLiteral("s02"));
    EXPECT_EQ(subs[2].SubContentPicType, QStringLiteral("swf"));
}

} // namespace

namespace {

TSubs ReadRows(TdmMain& dm, const QString& columns, const QString& mode) {
    EXPECT_TRUE(RunLocalQuery(
        dm.adoqSub, QStringLiteral("select ") + columns + QStringLiteral(" from Sub s order by s.SubID"),
        QStringLiteral("open"), false));
    TSubs subs = ReadQuestionSet(dm.adoqSub, mode, 1);
    dm.adoqSub.Close();
    return subs;
}

void ExpectSameTexts(const TSub& a, const TSub& b) {
    EXPECT_EQ(a.SubContent, b.SubContent) << a.SubID;
    EXPECT_EQ(Shown(a), Shown(b)) << a.SubID;
    EXPECT_EQ(a.SubAnswer, b.SubAnswer) << a.SubID;
    EXPECT_EQ(a.SubAnalyse, b.SubAnalyse) << a.SubID;
    EXPECT_EQ(a.SubMark, b.SubMark) << a.SubID;
    EXPECT_EQ(a.SubContentPicType, b.SubContentPicType) << a.SubID;
}

} // namespace

// A set read in its marking columns only fetches each question's texts when asked, with the exam's
// option shuffle the same as for whole rows, and can give them back and fetch them again.
TEST_F(PracticeDb, SetsOfMarkingColumnsFetchTheirTextsOnDemand) {
    bank.Exec(QStringLiteral("update Sub set SubContentPic='s02',SubContentPicType=' JPG ' where SubID=101"));
    for (const QString& mode : {kModeRandom, kModeExam}) {
        SeedProgramRandom(11);
        const TSubs whole = ReadRows(*dm, QStringLiteral("s.*"), mode);
        SeedProgramRandom(11);
        TSubs lean = ReadRows(*dm, kSetColumns, mode);
        ASSERT_EQ(lean.size(), whole.size());
        for (std::size_t i = 1; i < lean.size(); ++i) {
            TSub& s = lean[i];
            EXPECT_FALSE(whole[i].TextPending);
            ASSERT_TRUE(s.TextPending);
            EXPECT_TRUE(s.SubContent.isEmpty());
            EXPECT_EQ(s.SubAnswer, whole[i].SubAnswer) << "marking needs no text";
            ASSERT_TRUE(FetchQuestionText(dm->adocLocal, s));
            EXPECT_FALSE(s.TextPending);
            ExpectSameTexts(s, whole[i]);
            ReleaseQuestionText(s);
            EXPECT_TRUE(s.TextPending);
            EXPECT_TRUE(s.SubContent.isEmpty() && s.AAnswer.isEmpty());
            ASSERT_TRUE(FetchQuestionText(dm->adocLocal, s));
            ExpectSameTexts(s, whole[i]);
        }
    }
    TSub whole = ReadRows(*dm, QStringLiteral("s.*"), kModeRandom)[1];
    ReleaseQuestionText(whole);
    EXPECT_FALSE(whole.SubContent.isEmpty()) << "texts that came with the set stay";
    TSub gone;
    gone.SubID = 9999;
    gone.TextPending = true;
    EXPECT_TRUE(FetchQuestionText(dm->adocLocal, gone)) << "a question no longer in the bank";
    EXPECT_TRUE(gone.SubContent.isEmpty());
}
