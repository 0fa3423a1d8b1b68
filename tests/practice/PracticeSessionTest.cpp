// The practice behind the question page, without a window: where each answer goes by the mode of
// its set, the loaders' "nothing to practise" and a fresh sequential start, and the learner told
// once when answers cannot be kept.
#include "PracticeSession.h"
#include "TestBank.h"
#include "uDataModule.h"

#include <gtest/gtest.h>

using namespace testbank;

namespace {

using P = TAnswerPlace;

TEST(AnswerRoute, ByTheModeOfTheSet) {
    const struct {
        const QString& mode;
        bool markWrong;
        TAnswerRoute route;
    } cases[] = {
        {kModeExam, false, {false, P::Practice, false, false}},
        {kModeExam, true, {false, P::Practice, false, true}},
        {kModeSequential, false, {true, P::Practice, true, false}},
        {kModeSequential, true, {true, P::Practice, true, true}},
        {kModeRandom, true, {true, P::Practice, false, true}},
        {kModeChapter, false, {true, P::Practice, false, false}},
        {kModeBook, false, {true, P::Book, false, false}},
        {kModeBook, true, {true, P::Book, false, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RouteAnswer(c.mode, c.markWrong), c.route) << c.mode.toStdString() << " " << c.markWrong;
}

// A front end that only keeps what it was given.
class Recorder : public TPracticeFrontEnd {
public:
    void LoadQuestionSet(TLocalQuery& q) override { subs = ReadQuestionSet(q, mode, 1); }
    void BeginQuestionSet() override { began = true; }
    void ResumeQuestionSet() override { resumed = true; }
    void Tell(const QString& text, BoxIcon) override { told << text; }
    QString mode = kModeRandom;
    TSubs subs{1};
    bool began = false, resumed = false;
    QStringList told;
};

class Session : public BankFixture {
protected:
    void SetUp() override {
        Source s;
        s.chapter(1).exam(1, 1, 1, -1, 1, 0, 0);
        s.questions(1, 1, 100, 3).questions(1, 3, 200, 2);
        build(s);
        selectBank(1, 1, 1);
    }
    TPracticeSession session() { return TPracticeSession(dm->adocLocal, TBankScope{1, 1, 1}, front); }
    TSub& sub(int n) { return front.subs[static_cast<std::size_t>(n)]; }
    Recorder front;
};

TEST_F(Session, AnswersGoWhereTheirModeSends) {
    TPracticeSession s = session();
    front.mode = kModeSequential;
    ASSERT_TRUE(s.LoadSequentialSet(false));
    EXPECT_TRUE(front.began);
    ASSERT_EQ(QuestionCount(front.subs), 5);
    sub(1).MyAnswer = sub(1).RightAnswer();
    s.RecordAnswer(sub(1), kModeSequential, false);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from LastOrderSub where MyAnswer<>''")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select RightCount from SubRecord where SubID=%1").arg(sub(1).SubID)), 1);

    // The exam keeps only the wrong mark until its hand-in.
    TSub& multi = sub(5);
    multi.MyAnswer = QStringLiteral("A");
    s.RecordAnswer(multi, kModeExam, true);
    EXPECT_TRUE(multi.WrongMark);
    EXPECT_EQ(scalar(QStringLiteral("select WrongMark from Sub where SubID=%1").arg(multi.SubID)), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from SubRecord where SubID=%1").arg(multi.SubID)), 0);

    // A book answer counts towards leaving the book.
    sub(2).MyAnswer = QStringLiteral("X");
    s.RecordAnswer(sub(2), kModeRandom, false);
    sub(2).MyAnswer = sub(2).RightAnswer();
    s.RecordAnswer(sub(2), kModeBook, false);
    EXPECT_EQ(scalar(QStringLiteral("select Book from SubRecord where SubID=%1").arg(sub(2).SubID)),
              static_cast<int>(TBookMark::Yellow));
    EXPECT_TRUE(front.told.isEmpty());

    // Resumed: the set at its first unanswered question.
    ASSERT_TRUE(s.LoadSequentialSet(true));
    EXPECT_TRUE(front.resumed);
}

TEST_F(Session, NothingToPractiseIsSaidAndLoadsNothing) {
    exec(QStringLiteral("update Sub set IsSurplus=1"));
    TPracticeSession s = session();
    EXPECT_FALSE(s.LoadPracticeSet(QStringLiteral(" "), 2));
    EXPECT_FALSE(s.LoadSequentialSet(false));
    EXPECT_EQ(front.told, (QStringList{QStringLiteral("没有相关试题，请重新选择！"),
                                       QStringLiteral("没有相关试题，请重新选择！")}));
    EXPECT_FALSE(front.began);
}

TEST_F(Session, AnswersThatCannotBeKeptAreToldOnce) {
    TPracticeSession s = session();
    ASSERT_TRUE(s.LoadPracticeSet(QStringLiteral(" "), 1));
    exec(QStringLiteral("pragma query_only=1"));
    for (int n = 1; n <= 3; ++n) {
        sub(n).MyAnswer = sub(n).RightAnswer();
        s.RecordAnswer(sub(n), kModeRandom, false);
    }
    ASSERT_EQ(front.told.size(), 1);
    EXPECT_TRUE(front.told[0].startsWith(QStringLiteral("答题记录无法保存（")));
    EXPECT_TRUE(front.told[0].endsWith(QStringLiteral("本次练习的答题情况不会记入错题本。")));
    // A fresh sequential start that cannot be stored keeps the old progress and says so.
    EXPECT_FALSE(s.LoadSequentialSet(false));
    EXPECT_TRUE(front.told.last().startsWith(QStringLiteral("未能重新开始顺序练习（")));
    exec(QStringLiteral("pragma query_only=0"));
}

} // namespace
