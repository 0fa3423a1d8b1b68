// Sequential progress when the database is busy or refuses writes: nothing stored is wiped, and
// the learner is told once per set when answers are not being kept.
#include "LearnerRecord.h"
#include "MessageBox.h"
#include "PracticeFixture.h"
#include "uPracticeMenu.h"
#include "uProc.h"
#include "uQuestionPage.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

namespace {

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        TDriverInfo.SubSubID = 1;
        TDriverInfo.SubCarTypeID = 1;
        TDriverInfo.SubAreaID = 1;
        bank.Chapter(1);
        bank.AddMixed(1, 6, 1);
        dm = bank.OpenDataModule();
        ASSERT_FALSE(dm->TerminateRequested);
        // A held lock costs the busy time-out; keep it short here.
        sqlite3_busy_timeout(dm->adocLocal.handle(), 200);
        page = std::make_unique<TQuestionPage>();
        page->resize(838, 644);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    int StoredAnswers() {
        TLocalConnection c;
        c.Open(bank.path(), FixtureBank::kPassword);
        TLocalQuery q;
        q.SQL = QStringLiteral("select * from LastOrderSub where MyAnswer <> ''");
        q.Open(c);
        return q.RecordCount();
    }
    // Answers the current question with its second choice and waits the pause out.
    void Answer() {
        page->btnB->click();
        if (page->Subs[static_cast<std::size_t>(page->CurSub)].SubFormatID == 3) page->btnOK->click();
        QTRY_VERIFY(!page->Pausing());
    }
    void Pragma(const char* sql) {
        ASSERT_EQ(sqlite3_exec(dm->adocLocal.handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Starts sequential practice afresh and answers the first two questions.
    void TwoAnswersSaved() {
        boxes.setAnswer(BoxAnswer::No);
        ASSERT_TRUE(StartSequentialPractice(*page));
        page->cbToNextSub->setChecked(false);
        Answer();
        page->btnNextClick();
        Answer();
        ASSERT_EQ(StoredAnswers(), 2);
        boxes.clear();
    }

    RecordingBoxes boxes;
    FixtureBank bank;
    std::unique_ptr<TdmMain> dm;
    std::unique_ptr<TQuestionPage> page;
};

TEST_F(ProgressTest, ABusyDatabaseFailsTheStartAndWipesNothing) {
    TwoAnswersSaved();
    page->ClearQuestionSet();
    {
        TLocalConnection other;
        other.Open(bank.path(), FixtureBank::kPassword);
        ASSERT_EQ(sqlite3_exec(other.handle(), "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_FALSE(StartSequentialPractice(*page));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("与本地服务器断开连接，操作失败！"));
        EXPECT_EQ(boxes.boxes()[0].icon, BoxIcon::Error);
        EXPECT_EQ(page->QuestionTotal(), 0) << "no start";
        sqlite3_exec(other.handle(), "rollback", nullptr, nullptr, nullptr);
    }
    EXPECT_EQ(StoredAnswers(), 2);
    // Once the lock is gone the progress is there to resume.
    boxes.clear();
    boxes.setAnswer(BoxAnswer::Yes);
    ASSERT_TRUE(StartSequentialPractice(*page));
    EXPECT_EQ(page->CurSub, 3);
}

TEST_F(ProgressTest, RefusedAnswersAreToldOncePerSet) {
    TwoAnswersSaved();
    Pragma("pragma query_only=1"); // the database refuses every write, as a read-only file does
    page->btnNextClick();
    Answer();
    page->btnNextClick();
    Answer();
    ASSERT_EQ(boxes.boxes().size(), 1u) << "once, at the first answer that was not saved";
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("信息"));
    EXPECT_EQ(boxes.boxes()[0].icon, BoxIcon::Error);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("答题记录无法保存")));
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("只读")))
        << boxes.boxes()[0].text.toStdString();
    EXPECT_EQ(StoredAnswers(), 2);

    // A fresh start that cannot be stored says so and keeps the old progress.
    boxes.clear();
    boxes.setAnswer(BoxAnswer::No);
    EXPECT_FALSE(StartSequentialPractice(*page));
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[1].icon, BoxIcon::Error);
    EXPECT_TRUE(boxes.boxes()[1].text.startsWith(QStringLiteral("未能重新开始顺序练习")));
    EXPECT_EQ(page->CurSub, 4) << "the page stays as it was";
    EXPECT_EQ(StoredAnswers(), 2);

    // A new set tells again.
    boxes.clear();
    boxes.setAnswer(BoxAnswer::Yes);
    ASSERT_TRUE(StartSequentialPractice(*page));
    Answer();
    EXPECT_EQ(boxes.boxes().size(), 2u);
}

TEST_F(ProgressTest, AnAnswerIsRecordedTogetherWithItsProgressAndWrongMarkOrNotAtAll) {
    TwoAnswersSaved();
    for (int n = 1; n <= 2; ++n) {
        const TSub& s = page->Subs[static_cast<std::size_t>(n)];
        const TSubRecord r = ReadSubRecord(dm->adocLocal, s.SubID);
        const bool right = s.MyAnswer == s.RightAnswer();
        EXPECT_EQ(r, (TSubRecord{right ? 1 : 0, right ? 0 : 1, right ? 1 : 0,
                                 right ? TBookMark::None : TBookMark::Red}))
            << n;
    }
    // Question 3 (multiple choice, answered wrongly) runs three statements; the last one fails.
    dm->adocLocal.commandTimeoutMs = 200;
    TLocalQuery q;
    q.SQL = QStringLiteral("create trigger NoRecord before insert on SubRecord begin select raise(abort, "
                           "'refused'); end");
    q.ExecSQL(dm->adocLocal);
    page->btnNextClick();
    Answer();
    const TSub& third = page->Subs[3];
    ASSERT_NE(third.MyAnswer, third.RightAnswer());
    EXPECT_EQ(StoredAnswers(), 2) << "the progress went with the record";
    EXPECT_FALSE(third.WrongMark);
    q.SQL = QStringLiteral("select WrongMark from Sub where SubID=") + QString::number(third.SubID);
    q.Open(dm->adocLocal);
    EXPECT_EQ(q.FieldByName(QStringLiteral("WrongMark")).AsInteger(), 0);
    q.Close();
    EXPECT_EQ(ReadSubRecord(dm->adocLocal, third.SubID), TSubRecord{});
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("答题记录无法保存")));

    // Once it works again, the same answer writes all three.
    q.SQL = QStringLiteral("drop trigger NoRecord");
    q.ExecSQL(dm->adocLocal);
    page->btnC->click(); // B and C: still wrong
    page->btnOK->click();
    QTRY_VERIFY(!page->Pausing());
    EXPECT_EQ(StoredAnswers(), 3);
    EXPECT_TRUE(third.WrongMark);
    EXPECT_EQ(ReadSubRecord(dm->adocLocal, third.SubID).book, TBookMark::Red);
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(ProgressTest, RandomPracticeRecordsForTheBookAndTellsOnceWhenItCannot) {
    ASSERT_TRUE(StartRandomPractice(*page));
    page->cbToNextSub->setChecked(false);
    Answer();
    const TSub& first = page->Subs[1];
    EXPECT_EQ(
        ReadSubRecord(dm->adocLocal, first.SubID).right + ReadSubRecord(dm->adocLocal, first.SubID).wrong, 1);
    Pragma("pragma query_only=1");
    page->btnNextClick();
    Answer();
    page->btnNextClick();
    Answer();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              QStringLiteral("答题记录无法保存（数据库文件是只读的），本次练习的答题情况不会记入错题本。"));
}

TEST_F(ProgressTest, AFileReplacedWhileRunningIsToldAndNotCounted) {
    TwoAnswersSaved();
    // Another copy takes the place of the open file: writes now go to a file nobody will read.
    const QString copy = bank.path() + QStringLiteral(".new");
    ASSERT_TRUE(QFile::copy(bank.path(), copy));
    ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(bank.path()).constData()), 0);
    page->btnNextClick();
    Answer();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("替换")))
        << boxes.boxes()[0].text.toStdString();
}

TEST(WriteFailureReasonTest, NamesTheCause) {
    const struct {
        int code;
        bool moved;
        const char16_t* says;
    } rows[] = {
        {SQLITE_READONLY, false, u"只读"}, {SQLITE_READONLY_DBMOVED, false, u"替换"},
        {SQLITE_OK, true, u"替换"},        {SQLITE_FULL, false, u"磁盘空间已满"},
        {SQLITE_BUSY, false, u"占用"},     {SQLITE_IOERR_WRITE, false, u"读写"},
        {SQLITE_CANTOPEN, false, u"权限"}, {SQLITE_CONSTRAINT, false, u"拒绝"},
    };
    for (const auto& r : rows)
        EXPECT_TRUE(WriteFailureReason(r.code, r.moved).contains(QString::fromUtf16(r.says)))
            << r.code << " " << WriteFailureReason(r.code, r.moved).toStdString();
}

} // namespace
