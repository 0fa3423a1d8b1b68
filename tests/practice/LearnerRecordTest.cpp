// The learner's record: the wrong-question book's rules, answers written with their own statements
// in one transaction, the book per chapter and as a practice set, the exam history and the clock.
#include "LearnerRecord.h"
#include "BankBuilder.h"
#include "Deployment.h"
#include "ExamClock.h"
#include "FieldCipher.h"
#include "LocalDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using B = TBookMark;
using P = TAnswerPlace;

TEST(WrongQuestionBook, EntersOnEveryWrongAnswerLeavesAfterTwoRightInTheBook) {
    struct Step {
        bool right;
        P where;
        B book;
        int streak;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"right in practice: never in the book",
         {{true, P::Practice, B::None, 1}, {true, P::Practice, B::None, 2}}},
        {"wrong in practice enters red", {{false, P::Practice, B::Red, 0}}},
        {"wrong at an exam hand-in enters red", {{false, P::Exam, B::Red, 0}}},
        {"two right in the book: yellow, then green",
         {{false, P::Practice, B::Red, 0}, {true, P::Book, B::Yellow, 1}, {true, P::Book, B::Green, 2}}},
        {"right outside the book does not take it out",
         {{false, P::Practice, B::Red, 0}, {true, P::Practice, B::Red, 1}, {true, P::Exam, B::Red, 2}}},
        {"wrong while yellow: back to red",
         {{false, P::Practice, B::Red, 0}, {true, P::Book, B::Yellow, 1}, {false, P::Book, B::Red, 0}}},
        {"green comes back on a new wrong answer",
         {{false, P::Exam, B::Red, 0},
          {true, P::Book, B::Yellow, 1},
          {true, P::Book, B::Green, 2},
          {true, P::Book, B::Green, 3},
          {false, P::Practice, B::Red, 0}}},
    };
    for (const Case& c : cases) {
        TSubRecord r;
        int right = 0, wrong = 0;
        for (const Step& s : c.steps) {
            r = NextSubRecord(r, s.right, s.where);
            (s.right ? right : wrong) += 1;
            EXPECT_EQ(r.book, s.book) << c.name;
            EXPECT_EQ(r.streak, s.streak) << c.name;
        }
        EXPECT_EQ(r.right, right) << c.name;
        EXPECT_EQ(r.wrong, wrong) << c.name;
    }
}

TEST(ExamClock, RunsDownAndExpiresExactlyOnce) {
    TExamClock clock(45 * 60);
    ASSERT_TRUE(clock.Enabled());
    clock.Start(1000);
    EXPECT_EQ(ClockText(clock.RemainingSeconds(1000)), QStringLiteral("45:00"));
    EXPECT_EQ(ClockText(clock.RemainingSeconds(1001)), QStringLiteral("45:00")) << "rounded up";
    EXPECT_EQ(ClockText(clock.RemainingSeconds(1000 + 60 * 1000 + 1)), QStringLiteral("44:00"));
    const std::int64_t end = 1000 + 45 * 60 * 1000;
    EXPECT_EQ(clock.RemainingSeconds(end - 1), 1) << "00:00 only when the time is up";
    EXPECT_FALSE(clock.TakeExpiry(end - 1));
    EXPECT_TRUE(clock.TakeExpiry(end));
    EXPECT_FALSE(clock.TakeExpiry(end)) << "input arriving at 00:00 hands in no second time";
    EXPECT_FALSE(clock.TakeExpiry(end + 5000));
    EXPECT_FALSE(clock.Running());
    EXPECT_EQ(clock.SecondsUsed(end + 5000), 45 * 60) << "the time used stops at the limit";
    clock.Start(end + 10000); // a retake: the full time again
    EXPECT_EQ(clock.RemainingSeconds(end + 10000), 45 * 60);
    EXPECT_FALSE(clock.TakeExpiry(end + 10001));

    TExamClock none(0);
    none.Start(0);
    EXPECT_FALSE(none.Enabled());
    EXPECT_FALSE(none.TakeExpiry(99999999));
    EXPECT_EQ(ExamLimitSeconds(1, 45, 30), 45 * 60);
    EXPECT_EQ(ExamLimitSeconds(3, 45, 30), 30 * 60);
    EXPECT_EQ(ExamLimitSeconds(3, 45, 0), 0);
    EXPECT_EQ(ClockText(0), QStringLiteral("00:00"));
}

TEST(ExamClock, MinutesFromTheDeploymentSettings) {
    struct Case {
        const char* text;
        int one, four;
    };
    const Case cases[] = {{"", 45, 30},
                          {"[Exam]\r\nSubject1Minutes=1\r\nSubject4Minutes=0\r\n", 1, 0},
                          {"[exam]\r\nsubject1minutes=-5\r\nSubject4Minutes=abc\r\n", 45, 30}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("Deployment.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
        f.close();
        const DeploymentSettings d = ReadDeploymentSettings(f.fileName());
        EXPECT_EQ(d.examMinutesSubject1, c.one) << c.text;
        EXPECT_EQ(d.examMinutesSubject4, c.four) << c.text;
    }
}

const QString kPassword = QStringLiteral("pw");

// Chapter 1 with questions 1..4, chapter 2 with question 5 and a surplus question 6; both in bank
// (subject 1, class 1).
const char* kBank = R"(@chapter 1
mark: 一
name: 法律法规
desc: 法规

@chapter 2
mark: 二
name: 交通信号
desc: 信号

@exam 1
subject: 1
cartype: 1
area: -1
paper: 1 0 0

@exam 2
subject: 1
cartype: 1
area: -1
paper: 1 0 0
)";

class Record : public ::testing::Test {
protected:
    void SetUp() override {
        QString text = QString::fromUtf8(kBank);
        for (int id = 1; id <= 6; ++id)
            text +=
                QStringLiteral(
                    "\n@question %1\nchapter: %2\nformat: 判断\nstem: 第%1题，驾驶机动车应当遵守交通信号。\n"
                    "answer: 对\nexplain: 必须遵守。\n%3")
                    .arg(id)
                    .arg(id <= 4 ? 1 : 2)
                    .arg(id == 6 ? QStringLiteral("surplus: yes\n") : QString());
        BankBuildOptions o;
        o.password = kPassword;
        o.checkExamTotals = false;
        path = dir.filePath(QStringLiteral("DriveDB.mdb"));
        const auto errors = BuildBankFromText(text, path, o);
        ASSERT_TRUE(errors.empty()) << FormatBankError(errors.front()).toStdString();
        conn.Open(path, kPassword);
    }
    int count(const QString& sql) {
        TLocalQuery q;
        q.SQL = sql;
        q.Open(conn);
        return q.RecordCount();
    }
    QTemporaryDir dir;
    QString path;
    TLocalConnection conn;
    const TBankScope bank{1, 1, 1};
    const QDateTime when = QDateTime(QDate(2026, 12, 21), QTime(20, 15));
};

TEST_F(Record, AnAnswerIsWrittenWithItsOwnStatementsOrNotAtAll) {
    EXPECT_TRUE(RecordAnswer(conn, 2, false, P::Practice, when,
                             {QStringLiteral("update Sub set WrongMark=1 where SubID=2")}));
    EXPECT_EQ(ReadSubRecord(conn, 2), (TSubRecord{0, 1, 0, B::Red}));
    EXPECT_EQ(count(QStringLiteral("select 1 from Sub where SubID=2 and WrongMark=1")), 1);

    // A statement of the answer fails: the record stays as it was.
    QString error;
    EXPECT_FALSE(
        RecordAnswer(conn, 2, true, P::Book, when, {QStringLiteral("update NoSuchTable set x=1")}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadSubRecord(conn, 2), (TSubRecord{0, 1, 0, B::Red}));
    EXPECT_TRUE(RecordAnswer(conn, 2, true, P::Book, when, {}));
    EXPECT_EQ(ReadSubRecord(conn, 2), (TSubRecord{1, 1, 1, B::Yellow}));
}

TEST_F(Record, TheBookPerChapterAndAsAPracticeSet) {
    // Before any answer: every chapter of the bank, nothing in the book, and no table written.
    std::vector<TBookChapter> chapters = ReadBookChapters(conn, bank);
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_EQ(chapters[0].Open() + chapters[1].Open(), 0);
    EXPECT_EQ(count(QStringLiteral("select 1 from sqlite_master where name='SubRecord'")), 0);

    ASSERT_TRUE(RecordAnswer(conn, 3, false, P::Practice, when, {}));
    ASSERT_TRUE(RecordAnswer(conn, 1, false, P::Exam, when, {}));
    ASSERT_TRUE(RecordAnswer(conn, 5, false, P::Practice, when, {}));
    ASSERT_TRUE(RecordAnswer(conn, 5, true, P::Book, when, {}));
    ASSERT_TRUE(RecordAnswer(conn, 4, false, P::Practice, when, {}));
    ASSERT_TRUE(RecordAnswer(conn, 4, true, P::Book, when, {}));
    ASSERT_TRUE(RecordAnswer(conn, 4, true, P::Book, when, {}));
    ASSERT_TRUE(RecordAnswer(conn, 6, false, P::Practice, when, {})); // surplus: not in the bank's lists

    chapters = ReadBookChapters(conn, bank);
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_EQ(chapters[0].name, QStringLiteral("法律法规"));
    EXPECT_EQ((std::vector<int>{chapters[0].red, chapters[0].yellow, chapters[0].green}),
              (std::vector<int>{2, 0, 1}));
    EXPECT_EQ((std::vector<int>{chapters[1].red, chapters[1].yellow, chapters[1].green}),
              (std::vector<int>{0, 1, 0}));

    TLocalQuery q;
    q.SQL = BookSetSql(bank, 0);
    q.Open(conn);
    std::vector<int> ids;
    for (; !q.Eof(); q.Next())
        ids.push_back(q.FieldByName(QStringLiteral("SubID")).AsInteger());
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 5})) << "red and yellow, chapter and question order";
    EXPECT_TRUE(q.HasField(QStringLiteral("SubContent"))) << "the columns a practice set reads";
    q.SQL = BookSetSql(bank, 2);
    q.Open(conn);
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(count(BookQuestionsSql(bank, 1)), 3) << "green kept for the record";
    EXPECT_EQ(count(BookSetSql(TBankScope{3, 1, 1}, 0)), 0) << "another bank";
}

// Area 1's papers add questions of the local chapter 101, whose only exam row is for another area:
// wrong answers there are booked at hand-in, so the book must show and practise them too.
TEST(BookScope, ChaptersAPaperDrawsExtrasFromAreInTheBook) {
    QString text = QStringLiteral("@chapter 1\nmark: 一\nname: 法律法规\ndesc: 法规\n\n"
                                  "@chapter 101\nmark: 地\nname: 地方性法规\ndesc: 地方\n\n"
                                  "@exam 1\nsubject: 1\ncartype: 1\narea: -1\npaper: 1 0 0\n\n"
                                  "@exam 101\nsubject: 1\ncartype: -1\narea: 9\npaper: 1 0 0\n");
    for (int id = 1; id <= 3; ++id)
        text += QStringLiteral(
                    "\n@question %1\nchapter: %2\nformat: 判断\nstem: 第%1题，驾驶机动车应当遵守交通信号。\n"
                    "answer: 对\nexplain: 必须遵守。\n")
                    .arg(id)
                    .arg(id == 1 ? 1 : 101);
    QTemporaryDir dir;
    BankBuildOptions o;
    o.password = kPassword;
    o.checkExamTotals = false;
    const QString path = dir.filePath(QStringLiteral("DriveDB.mdb"));
    const auto errors = BuildBankFromText(text, path, o);
    ASSERT_TRUE(errors.empty()) << FormatBankError(errors.front()).toStdString();
    TLocalConnection conn;
    conn.Open(path, kPassword);
    ASSERT_TRUE(SaveHandedInExam(conn, TExamRecord{}, {}, {1, 2}));

    const TBankScope areaOne{1, 1, 1};
    const TBookView v = ReadBookView(conn, areaOne);
    ASSERT_EQ(v.chapters.size(), 2u);
    EXPECT_EQ(v.chapters[1].chapterID, 101);
    EXPECT_EQ(v.chapters[1].red, 1);
    EXPECT_EQ(v.marks[1].size(), 1u);
    EXPECT_EQ(v.Open(), 2);
    TLocalQuery q;
    q.SQL = BookSetSql(areaOne, 101);
    q.Open(conn);
    EXPECT_EQ(q.RecordCount(), 1) << "practised from its chapter";
    q.SQL = BookSetSql(areaOne, 0);
    q.Open(conn);
    EXPECT_EQ(q.RecordCount(), 2) << "and with the whole book";
    // Area 2's papers draw nothing from 101: its book keeps to the bank's own chapters.
    EXPECT_EQ(ReadBookView(conn, TBankScope{1, 1, 2}).chapters.size(), 1u);
}

TEST_F(Record, TheReviewPutsItsWrongAnswersIntoTheBookInOneClick) {
    ASSERT_TRUE(RecordAnswer(conn, 2, false, P::Practice, when, {}));
    ASSERT_TRUE(RecordAnswer(conn, 2, true, P::Book, when, {})); // yellow: stays yellow
    std::vector<int> added;
    ASSERT_TRUE(PutInBook(conn, {1, 2, 3}, nullptr, &added));
    EXPECT_EQ(added, (std::vector<int>{1, 3}));
    EXPECT_EQ(ReadSubRecord(conn, 1), (TSubRecord{0, 0, 0, B::Red})) << "no answer counted";
    EXPECT_EQ(ReadSubRecord(conn, 2).book, B::Yellow);
    EXPECT_EQ(ReadSubRecord(conn, 3).book, B::Red);
    EXPECT_EQ(count(BookSetSql(bank, 0)), 3);
}

TEST(WrongQuestionBook, TheReviewsClickSaysWhatItChanged) {
    const struct {
        int wrong, unanswered, already;
        const char* text;
    } cases[] = {
        {2, 0, 0, "已将2道错题加入错题本。"},
        {0, 3, 2, "已将3道未答的题加入错题本，另有2道题已在错题本中。"},
        {1, 1, 0, "已将1道错题和1道未答的题加入错题本。"},
        {0, 0, 4, "本次考试答错和未答的题都已在错题本中。"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PutInBookText(c.wrong, c.unanswered, c.already), QString::fromUtf8(c.text)) << c.text;
}

TEST(ReviewSteps, OnlyTheQuestionsNotAnsweredRight) {
    TSubs subs(6);
    for (std::size_t i = 1; i < subs.size(); ++i)
        subs[i].SubAnswer = StrToCode(QStringLiteral("对"));
    subs[1].MyAnswer = QStringLiteral("对");
    subs[2].MyAnswer = QStringLiteral("错");
    subs[4].MyAnswer = QStringLiteral("对"); // 3 and 5 unanswered
    EXPECT_EQ(StepToWrong(subs, 0, +1), 2);
    EXPECT_EQ(StepToWrong(subs, 2, +1), 3);
    EXPECT_EQ(StepToWrong(subs, 3, +1), 5);
    EXPECT_EQ(StepToWrong(subs, 5, +1), 0);
    EXPECT_EQ(StepToWrong(subs, 5, -1), 3);
    EXPECT_EQ(StepToWrong(subs, 2, -1), 0);
}

TEST_F(Record, ExamHistoryAndWhereThePointsWereLost) {
    EXPECT_TRUE(ReadExamRecords(conn, 1).empty());
    EXPECT_TRUE(ReadWorstChapters(conn, 1, 5).empty());

    TSubs paper(4);
    paper[1].ChapterID = 1;
    paper[1].SubAnswer = StrToCode(QStringLiteral("对"));
    paper[1].MyAnswer = QStringLiteral("对");
    paper[2].ChapterID = 1;
    paper[2].SubAnswer = StrToCode(QStringLiteral("对"));
    paper[2].MyAnswer = QStringLiteral("错");
    paper[3].ChapterID = 2;
    paper[3].SubAnswer = StrToCode(QStringLiteral("对")); // unanswered
    EXPECT_EQ(PaperLosses(paper, 1), (std::vector<TChapterLoss>{{1, QString(), 1}, {2, QString(), 1}}));
    EXPECT_EQ(PaperLosses(paper, 3), (std::vector<TChapterLoss>{{1, QString(), 2}, {2, QString(), 2}}));

    const int scores[] = {72, 95, 88, 91, 93, 97, 60};
    for (int i = 0; i < 7; ++i) {
        TExamRecord x;
        x.taken = when.addDays(i);
        x.score = scores[i];
        x.passed = scores[i] >= 90;
        x.secondsUsed = 1200 + i;
        x.timedOut = i == 6;
        ASSERT_TRUE(SaveExamRecord(conn, x,
                                   i % 2 ? std::vector<TChapterLoss>{{2, QString(), 3}}
                                         : std::vector<TChapterLoss>{{1, QString(), 1}, {2, QString(), 1}}));
    }
    TExamRecord four;
    four.subject = 3;
    four.taken = when;
    ASSERT_TRUE(SaveExamRecord(conn, four, {{1, QString(), 50}}));

    const std::vector<TExamRecord> all = ReadExamRecords(conn, 1);
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all.front().score, 72) << "oldest first";
    EXPECT_EQ(all.back().score, 60);
    EXPECT_TRUE(all.back().timedOut);
    EXPECT_EQ(all.back().taken, when.addDays(6));
    const std::vector<TExamRecord> lastTen = ReadExamRecords(conn, 1, 3);
    ASSERT_EQ(lastTen.size(), 3u);
    EXPECT_EQ(lastTen.front().score, 93);
    // The times of the two newest only, everything else of all.
    const std::vector<TExamRecord> twoDated = ReadExamRecords(conn, 1, 0, 2);
    ASSERT_EQ(twoDated.size(), 7u);
    EXPECT_EQ(twoDated[6].taken, when.addDays(6));
    EXPECT_EQ(twoDated[5].taken, when.addDays(5));
    EXPECT_FALSE(twoDated[4].taken.isValid());
    EXPECT_EQ(twoDated[4].score, 93);
    EXPECT_FALSE(twoDated[0].taken.isValid());
    EXPECT_EQ(twoDated[0].secondsUsed, 1200);

    const THistorySummary s = SummarizeHistory(all);
    EXPECT_EQ(s.count, 7);
    EXPECT_EQ(s.recentCount, 5);
    EXPECT_EQ(s.recentPassed, 3) << "88, 91, 93, 97, 60";
    EXPECT_EQ(s.PassRatePercent(), 60);
    EXPECT_EQ(s.best, 97);
    EXPECT_EQ(s.last, 60);
    EXPECT_EQ(SummarizeHistory({}).PassRatePercent(), 0);

    const std::vector<TChapterLoss> worst = ReadWorstChapters(conn, 1, 5);
    ASSERT_EQ(worst.size(), 2u);
    EXPECT_EQ(worst[0], (TChapterLoss{2, QStringLiteral("交通信号"), 13}));
    EXPECT_EQ(worst[1], (TChapterLoss{1, QStringLiteral("法律法规"), 4}));
}

} // namespace
