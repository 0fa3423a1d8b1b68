// Drawing papers from small banks: the make-up and order of a paper, exclusions and surplus
// questions, the resets, the extra parts, the fairness of the draw and the failures.
#include "BoxReport.h"
#include "ExamPaper.h"
#include "ExamSetTarget.h"
#include "FieldCipher.h"
#include "LocalDatabase.h"
#include "QuestionSet.h"
#include "Random.h"
#include "TestBank.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

using namespace testbank;

namespace {

struct Row {
    int SubID, ChapterID, SubFormatID;
};

// Stands in for the question page: keeps what the generator loads.
class RecordingTarget : public TExamPaperTarget {
public:
    void LoadQuestionSet(TLocalQuery& q) override {
        ++loads;
        rows.clear();
        for (q.First(); !q.Eof(); q.Next())
            rows.push_back({q.FieldByName(QStringLiteral("SubID")).AsInteger(),
                            q.FieldByName(QStringLiteral("ChapterID")).AsInteger(),
                            q.FieldByName(QStringLiteral("SubFormatID")).AsInteger()});
    }
    int QuestionCount() const override { return static_cast<int>(rows.size()); }
    void BeginQuestionSet() override { ++begins; }
    void DropExamPaper() override { ++drops; }

    // Questions per (format, chapter).
    std::map<std::pair<int, int>, int> makeUp() const {
        std::map<std::pair<int, int>, int> m;
        for (const Row& r : rows)
            ++m[{r.SubFormatID, r.ChapterID}];
        return m;
    }
    bool ordered() const {
        for (std::size_t i = 1; i < rows.size(); ++i) {
            if (std::tie(rows[i - 1].SubFormatID, rows[i - 1].ChapterID) >
                std::tie(rows[i].SubFormatID, rows[i].ChapterID))
                return false;
        }
        return true;
    }
    std::set<int> ids() const {
        std::set<int> s;
        for (const Row& r : rows)
            s.insert(r.SubID);
        return s;
    }

    std::vector<Row> rows;
    int loads = 0, begins = 0, drops = 0;
};

using ExamPaperDb = BankFixture;

TEST_F(ExamPaperDb, PaperTakesEachPartsShareInFormatAndChapterOrder) {
    Source s;
    s.chapter(1).chapter(2).chapter(3);
    s.exam(1, 1, 1, -1, 3, 2, 1).exam(2, 1, 1, -1, 1, 0, 2).exam(3, 1, -1, 7, 0, 2, 0);
    s.exam(3, 3, 1, -1, 0, 1, 0); // another subject's row: not this bank
    s.questions(2, 3, 200, 5).questions(1, 1, 100, 6).questions(1, 2, 110, 4).questions(1, 3, 120, 3);
    s.questions(2, 1, 210, 1).questions(2, 2, 220, 6); // no single-choice share in chapter 2
    s.questions(3, 2, 300, 2);
    s.questions(1, 1, 190, 5, true); // surplus: never drawn
    build(s);
    // A share larger than the chapter (the builder refuses to write one) gives what there is.
    exec("update ExamInfo set OneCount=4 where ChapterID=3 and SubjectID=1");
    selectBank(1, 1, 7);
    RecordingBoxes boxes;
    RecordingTarget t;
    ASSERT_TRUE(BuildExamPaper(t));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(t.loads, 1);
    EXPECT_EQ(t.begins, 1);
    EXPECT_EQ(t.drops, 0);
    const std::map<std::pair<int, int>, int> expected = {{{1, 1}, 3}, {{1, 2}, 1}, {{2, 1}, 2},
                                                         {{2, 3}, 2}, {{3, 1}, 1}, {{3, 2}, 2}};
    EXPECT_EQ(t.makeUp(), expected);
    EXPECT_TRUE(t.ordered());
    EXPECT_EQ(t.ids().size(), t.rows.size());
    for (int id : t.ids())
        EXPECT_TRUE(id < 190 || id >= 200) << "surplus question " << id << " drawn";
}

TEST_F(ExamPaperDb, ExclusionsOfTheChapterAreSkippedUntilItIsReset) {
    Source s;
    s.chapter(1).chapter(2);
    // 10 judgement questions, 6 of them excluded, 4 a paper: 4 left, no reset.
    s.exam(1, 1, 1, -1, 4, 0, 0, 6, 0, 0).exam(2, 1, 1, -1, 2, 0, 0);
    s.questions(1, 1, 100, 10).questions(2, 1, 200, 4);
    s.finished(1, 100, 6);
    s.finished(2, 200, 2); // under chapter 2: no effect on chapter 1, but skipped in chapter 2
    build(s);
    selectBank(1, 1, 7);
    RecordingTarget t;
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(BuildExamPaper(t));
        const std::set<int> expected = {106, 107, 108, 109, 202, 203};
        EXPECT_EQ(t.ids(), expected);
    }
    EXPECT_EQ(scalar("select count(*) from FinishedSub"), 8);
}

TEST_F(ExamPaperDb, ResetDeletesTheFormatsExclusionsAndZeroesItsCounterInEveryBank) {
    Source s;
    s.chapter(1).chapter(2);
    // Judgement: 20 questions, 15 used, 10 a paper -> reset. Single: 20, 10 used, 10 a paper -> kept.
    s.exam(1, 1, 1, -1, 10, 10, 0, 15, 10, 0);
    s.exam(1, 1, 2, -1, 0, 0, 0, 15, 10, 0); // the same chapter in another bank
    s.exam(2, 1, 1, -1, 1, 0, 0, 3, 0, 0);   // 2 questions, 3 used: negative remainder -> reset
    s.questions(1, 1, 100, 20).questions(1, 2, 200, 20).questions(2, 1, 300, 2);
    s.finished(1, 100, 15).finished(1, 200, 10).finished(2, 300, 2);
    build(s);
    selectBank(1, 1, 7);
    RecordingBoxes boxes;
    RecordingTarget t;
    ASSERT_TRUE(BuildExamPaper(t));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(scalar("select count(*) from FinishedSub where ChapterID=1 and SubFormatID=1"), 0);
    EXPECT_EQ(scalar("select count(*) from FinishedSub where ChapterID=1 and SubFormatID=2"), 10);
    EXPECT_EQ(scalar("select count(*) from FinishedSub where ChapterID=2"), 0);
    EXPECT_EQ(scalar("select sum(JudgeCurCount) from ExamInfo where ChapterID=1"), 0);
    EXPECT_EQ(scalar("select sum(OneCurCount) from ExamInfo where ChapterID=1"), 20);
    EXPECT_EQ(scalar("select JudgeCurCount from ExamInfo where ChapterID=2"), 0);
    // The judgement draw saw the whole chapter again; the single draw only the 10 left.
    int judge = 0;
    for (const Row& r : t.rows) {
        if (r.SubFormatID == 2) {
            EXPECT_GE(r.SubID, 210);
        }
        judge += r.SubFormatID == 1 && r.ChapterID == 1;
    }
    EXPECT_EQ(judge, 10);
    EXPECT_EQ(t.makeUp()[std::make_pair(1, 2)], 1);
}

TEST_F(ExamPaperDb, ExtraPartsComeFromTheSpecialChaptersWithTheirOwnExclusions) {
    Source s;
    for (int c : {1, 101, 103, 301, 303, 308, 309})
        s.chapter(c);
    s.exam(1, 1, -1, 1, 1, 0, 0).exam(1, 3, -1, 1, 1, 0, 0);
    s.exam(1, 1, -1, 5, 1, 0, 0).exam(1, 3, -1, 5, 1, 0, 0);
    s.exam(1, 1, -1, 33, 1, 0, 0).exam(1, 3, -1, 33, 1, 0, 0);
    s.questions(1, 1, 10, 3);
    s.questions(101, 1, 1000, 8).questions(101, 2, 1100, 8);
    s.questions(301, 1, 3000, 4).questions(301, 2, 3100, 5);
    s.questions(308, 1, 3800, 4).questions(308, 2, 3900, 5);
    // Exclusions of chapter 101 are recorded under 103, of 308 under 309, of 301 under 303;
    // rows under 101 itself do not exclude from the extra draw.
    s.finished(103, 1000, 3).finished(101, 1100, 3).finished(309, 3900, 2).finished(303, 3000, 2);
    build(s);

    struct Case {
        const char* name;
        int subject, carType, area;
        std::map<std::pair<int, int>, int> makeUp;
    };
    const Case cases[] = {
        {"subject one, area 1", 1, 2, 1, {{{1, 1}, 1}, {{1, 101}, 5}, {{2, 101}, 5}}},
        {"subject one, area 5", 1, 1, 5, {{{1, 1}, 1}, {{2, 101}, 5}}},
        {"subject one, area 33", 1, 3, 33, {{{1, 1}, 1}}},
        {"subject four cars, area 1", 3, 1, 1, {{{1, 1}, 1}, {{1, 308}, 2}, {{2, 308}, 3}}},
        {"subject four trucks, area 1", 3, 2, 1, {{{1, 1}, 1}, {{1, 301}, 2}, {{2, 301}, 3}}},
        {"subject four cars, area 5", 3, 1, 5, {{{1, 1}, 1}, {{2, 308}, 3}}},
        {"subject four buses, area 5", 3, 3, 5, {{{1, 1}, 1}, {{2, 301}, 3}}},
        {"subject four, area 33", 3, 1, 33, {{{1, 1}, 1}}},
    };
    for (const Case& c : cases) {
        selectBank(c.subject, c.carType, c.area);
        for (int round = 0; round < 10; ++round) {
            RecordingTarget t;
            ASSERT_TRUE(BuildExamPaper(t)) << c.name;
            EXPECT_EQ(t.makeUp(), c.makeUp) << c.name;
            EXPECT_TRUE(t.ordered()) << c.name;
            for (int id : t.ids()) {
                EXPECT_FALSE(id >= 1000 && id < 1003) << c.name << ": excluded under 103: " << id;
                EXPECT_FALSE(id >= 3900 && id < 3902) << c.name << ": excluded under 309: " << id;
                EXPECT_FALSE(id >= 3000 && id < 3002) << c.name << ": excluded under 303: " << id;
            }
        }
    }
}

TEST_F(ExamPaperDb, EveryEligibleQuestionIsDrawnSometimesAndPapersDiffer) {
    Source s;
    s.chapter(4);
    s.exam(4, 3, 2, -1, 0, 3, 0);
    s.questions(4, 2, 400, 30).finished(4, 400, 2);
    build(s);
    selectBank(3, 2, 7);
    std::map<int, int> seen;
    std::set<std::set<int>> papers;
    for (int round = 0; round < 400; ++round) {
        RecordingTarget t;
        ASSERT_TRUE(BuildExamPaper(t));
        ASSERT_EQ(t.rows.size(), 3u);
        papers.insert(t.ids());
        for (int id : t.ids())
            ++seen[id];
    }
    EXPECT_EQ(seen.size(), 28u);
    for (int id = 402; id < 430; ++id) {
        // 400 papers of 3 out of 28: about 43 each; a fair draw stays well inside these bounds.
        EXPECT_GT(seen[id], 15) << "question " << id;
        EXPECT_LT(seen[id], 80) << "question " << id;
    }
    EXPECT_GT(papers.size(), 300u);
}

TEST_F(ExamPaperDb, SameSeedSamePaper) {
    Source s;
    s.chapter(4).exam(4, 1, 1, -1, 5, 0, 0).questions(4, 1, 400, 40);
    build(s);
    selectBank(1, 1, 7);
    RecordingTarget a, b;
    SeedProgramRandom(99);
    ASSERT_TRUE(BuildExamPaper(a));
    SeedProgramRandom(99);
    ASSERT_TRUE(BuildExamPaper(b));
    EXPECT_EQ(a.ids(), b.ids());
}

TEST_F(ExamPaperDb, NothingDrawnTellsTheLearnerAndDropsThePaper) {
    Source s;
    s.chapter(1).exam(1, 1, 1, -1, 2, 0, 0).questions(1, 1, 100, 2).finished(1, 100, 2);
    s.questions(1, 2, 200, 3, true);
    build(s);
    // Both exclusions stay (2 questions, 0 used, 2 a paper), so nothing is left to draw.
    selectBank(1, 1, 7);
    RecordingBoxes boxes;
    RecordingTarget t;
    EXPECT_FALSE(BuildExamPaper(t));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("没有相关试题，请重新选择！"));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("信息"));
    EXPECT_EQ(boxes.boxes()[0].icon, BoxIcon::Information);
    EXPECT_EQ(t.loads, 1);
    EXPECT_EQ(t.begins, 0);
    EXPECT_EQ(t.drops, 1);
}

// A bank whose composition asks for nothing has no questions to sit: it says so rather than
// running a paper statement of no part, which failed as a lost connection.
TEST_F(ExamPaperDb, ABankWithoutAnyPartSaysThereAreNoQuestions) {
    Source s;
    s.chapter(1).exam(1, 1, 1, -1, 0, 0, 0).questions(1, 1, 100, 3);
    build(s);
    for (int area : {7, -5}) { // no shares, and an area without extras; also no ExamInfo rows at all
        selectBank(area == 7 ? 1 : 3, 1, area);
        RecordingBoxes boxes;
        RecordingTarget t;
        EXPECT_FALSE(BuildExamPaper(t));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("没有相关试题，请重新选择！"));
        EXPECT_EQ(boxes.boxes()[0].icon, BoxIcon::Information);
        EXPECT_EQ(t.loads, 0);
        EXPECT_EQ(t.drops, 1);
    }
}

TEST_F(ExamPaperDb, AFailingCompositionStopsBeforeAnyReset) {
    Source s;
    s.chapter(1).exam(1, 1, 1, -1, 5, 0, 0, 5, 0, 0).questions(1, 1, 100, 5).finished(1, 100, 5);
    build(s);
    selectBank(1, 1, 7);
    exec("alter table Chapter rename to ChapterGone");
    RecordingBoxes boxes;
    RecordingTarget t;
    EXPECT_FALSE(BuildExamPaper(t));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].icon, BoxIcon::Error);
    EXPECT_EQ(t.loads, 0);
    EXPECT_EQ(t.drops, 1);
    EXPECT_EQ(scalar("select count(*) from FinishedSub"), 5);
}

TEST_F(ExamPaperDb, ShuffledAnswersStillNameTheRightOptionTexts) {
    Source s;
    s.chapter(1).exam(1, 3, 1, -1, 4, 10, 10);
    s.questions(1, 1, 100, 4).questions(1, 2, 200, 10).questions(1, 3, 300, 10);
    build(s);
    selectBank(3, 1, 7);
    std::map<int, std::set<QString>> firstOptionSeen;
    for (int round = 0; round < 30; ++round) {
        TExamSetTarget t;
        ASSERT_TRUE(BuildExamPaper(t));
        ASSERT_EQ(t.QuestionCount(), 24);
        for (std::size_t i = 1; i < t.subs.size(); ++i) {
            TSub& sub = t.subs[i];
            ASSERT_TRUE(FetchQuestionText(dmMain->adocLocal, sub)); // as the page does when it shows it
            const QString stored = rightAnswer(sub.SubID, sub.SubFormatID);
            if (!sub.IsChoice()) {
                EXPECT_TRUE(sub.AAnswer.isEmpty() && sub.DAnswer.isEmpty());
                EXPECT_EQ(CodeToStr(sub.SubAnswer), stored);
                continue;
            }
            const QString shown[4] = {CodeToStr(sub.AAnswer), CodeToStr(sub.BAnswer), CodeToStr(sub.CAnswer),
                                      CodeToStr(sub.DAnswer)};
            std::set<QString> all, right, named;
            for (int l = 0; l < 4; ++l) {
                all.insert(shown[l]);
                if (stored.contains(QChar(u'A' + l))) right.insert(option(sub.SubID, l));
            }
            const QString answer = CodeToStr(sub.SubAnswer);
            QString sorted = answer;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(answer, sorted) << "question " << sub.SubID;
            EXPECT_EQ(answer.size(), stored.size()) << "question " << sub.SubID;
            for (QChar c : answer)
                named.insert(shown[c.unicode() - u'A']);
            EXPECT_EQ(all.size(), 4u) << "question " << sub.SubID << ": not a permutation";
            for (int l = 0; l < 4; ++l)
                EXPECT_EQ(all.count(option(sub.SubID, l)), 1u) << "question " << sub.SubID;
            EXPECT_EQ(named, right) << "question " << sub.SubID;
            firstOptionSeen[sub.SubID].insert(shown[0]);
        }
    }
    // Every generation shuffles anew: over the rounds each option comes first sometimes.
    for (const auto& [id, firsts] : firstOptionSeen)
        EXPECT_EQ(firsts.size(), 4u) << "question " << id;
}

} // namespace
