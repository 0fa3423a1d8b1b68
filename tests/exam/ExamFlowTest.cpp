// The exam on the real question page: hand-in and its confirmation, the result window, review,
// retake of the same paper, a new paper, and a paper that cannot be drawn.
#include "Deployment.h"
#include "LearnerRecord.h"
#include "MessageBox.h"
#include "PictureBox.h"
#include "QuestionSet.h"
#include "TestBank.h"
#include "uExamFlow.h"
#include "uExamResult.h"
#include "uQuestionPage.h"
#include "uSubGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <memory>

using namespace testbank;

namespace {

class ExamFlow : public BankFixture {
protected:
    void SetUp() override {
        BankFixture::SetUp();
        Source s;
        s.chapter(1).chapter(2);
        s.exam(1, 1, 1, -1, 6, 4, 0).exam(2, 1, 1, -1, 0, 3, 3);
        s.questions(1, 1, 100, 12).questions(1, 2, 200, 8).questions(2, 2, 300, 6).questions(2, 3, 400, 6);
        build(s);
        selectBank(1, 1, 7);
        page = std::make_unique<TQuestionPage>();
        page->resize(838, 600);
        page->show();
        flow = new TExamFlow(page.get()); // owned by the page
        flow->ShowExamResult = [this](int score, bool byClock) {
            results.push_back(score);
            timedOut.push_back(byClock);
        };
        flow->ClickExamMenu = [this] { openExam(); };
    }
    void TearDown() override {
        page.reset();
        SetDeploymentForTests(shipped);
        BankFixture::TearDown();
    }
    // Subject one's exam clock set to `minutes`, and the flow's clock to `now` (restored at the end).
    void examMinutes(int minutes) {
        DeploymentSettings d = shipped;
        d.examMinutesSubject1 = minutes;
        SetDeploymentForTests(d);
        flow->NowMs = [this] { return now; };
    }

    // What the menu button "模拟考试" does to the page.
    bool openExam() {
        page->SubMode = kModeExam;
        page->SetModeButtons(kModeExam);
        return BuildExamPaper(*page);
    }
    TSub& sub(int n) { return page->Subs[static_cast<std::size_t>(n)]; }
    // Answers question n right or wrong without going through the buttons.
    void answer(int n, bool right) {
        const QString r = sub(n).RightAnswer();
        sub(n).MyAnswer = right ? r
                                : (r == u"对"  ? QStringLiteral("错")
                                   : r == u"A" ? QStringLiteral("B")
                                               : QStringLiteral("A"));
    }
    std::vector<int> paperIds() {
        std::vector<int> ids;
        for (int n = 1; n <= page->QuestionTotal(); ++n)
            ids.push_back(sub(n).SubID);
        return ids;
    }
    bool answerButtonsEnabled() {
        return page->btnA->isEnabled() && page->btnB->isEnabled() && page->btnC->isEnabled() &&
               page->btnD->isEnabled();
    }
    bool anyAnswerButtonEnabled() {
        return page->btnA->isEnabled() || page->btnB->isEnabled() || page->btnC->isEnabled() ||
               page->btnD->isEnabled();
    }
    void handIn(RecordingBoxes& boxes) {
        boxes.setAnswer(BoxAnswer::Yes);
        QTest::mouseClick(page->btnRepeatExam, Qt::LeftButton);
    }

    std::unique_ptr<TQuestionPage> page;
    TExamFlow* flow = nullptr;
    DeploymentSettings shipped = Deployment();
    std::int64_t now = 5000;
    std::vector<int> results;
    std::vector<bool> timedOut;
};

TEST_F(ExamFlow, HandInAsksScoresAndOpensTheReviewOnQuestionOne) {
    ASSERT_TRUE(openExam());
    ASSERT_EQ(page->QuestionTotal(), 16);
    EXPECT_EQ(page->ExamState(), TExamState::Running);
    for (int n = 1; n <= 9; ++n)
        answer(n, true);
    answer(10, false);
    page->CurSub = 7;
    page->ShowQuestion(7);

    RecordingBoxes boxes(BoxAnswer::No);
    QTest::mouseClick(page->btnRepeatExam, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("确定要交卷？"));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("信息"));
    EXPECT_EQ(boxes.boxes()[0].icon, BoxIcon::Question);
    // Declined: the exam goes on unchanged.
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(page->ExamState(), TExamState::Running);
    EXPECT_EQ(page->CurSub, 7);
    EXPECT_TRUE(page->btnNewExam->isHidden());

    handIn(boxes);
    ASSERT_EQ(results, std::vector<int>{9});
    EXPECT_EQ(page->ExamState(), TExamState::HandedIn);
    EXPECT_EQ(page->btnRepeatExam->text(), QStringLiteral("重考本卷"));
    EXPECT_FALSE(page->btnNewExam->isHidden());
    EXPECT_FALSE(page->lblRightAnswer->isHidden());
    EXPECT_FALSE(page->lbl2->isHidden());
    EXPECT_FALSE(page->lblRightAnswer1->isHidden());
    EXPECT_EQ(page->CurSub, 1);
    EXPECT_EQ(page->lblRightAnswer1->text(), sub(1).RightAnswer());
    EXPECT_FALSE(anyAnswerButtonEnabled());
    QTest::mouseClick(page->btnNext, Qt::LeftButton);
    EXPECT_EQ(page->CurSub, 2);
    EXPECT_FALSE(anyAnswerButtonEnabled());
}

TEST_F(ExamFlow, HandInStoresTheExamAndPutsItsWrongAnswersInTheBook) {
    now = 1000;
    flow->NowMs = [this] { return now; };
    ASSERT_TRUE(openExam());
    ASSERT_EQ(page->QuestionTotal(), 16);
    now += 75000; // the exam clock counts the time used
    for (int n = 1; n <= 12; ++n)
        answer(n, n != 3 && n != 8); // two wrong, four left unanswered
    RecordingBoxes boxes;
    handIn(boxes);
    ASSERT_EQ(results, std::vector<int>{10});
    EXPECT_EQ(boxes.boxes().size(), 1u) << "only the confirmation";

    const std::vector<TExamRecord> exams = ReadExamRecords(dm->adocLocal, 1);
    ASSERT_EQ(exams.size(), 1u);
    EXPECT_EQ(exams[0].score, 10);
    EXPECT_FALSE(exams[0].passed);
    EXPECT_EQ(exams[0].unanswered, 4);
    EXPECT_EQ(exams[0].area, 7);
    EXPECT_EQ(exams[0].secondsUsed, 75);
    EXPECT_FALSE(exams[0].timedOut);
    EXPECT_LE(qAbs(exams[0].taken.secsTo(QDateTime::currentDateTime())), 5);
    // Wrong and unanswered questions both lose points; only the wrong ones are answers for the book.
    int lost = 0;
    for (const TChapterLoss& l : ReadWorstChapters(dm->adocLocal, 1, 10))
        lost += l.lost;
    EXPECT_EQ(lost, 6);
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(ReadSubRecord(dm->adocLocal, sub(n).SubID).book,
                  n == 3 || n == 8 ? TBookMark::Red : TBookMark::None)
            << n;
}

TEST_F(ExamFlow, AHandInThatCannotBeStoredSaysSoAndStoresNothing) {
    ASSERT_TRUE(openExam());
    answer(1, false);
    exec(QStringLiteral("pragma query_only=1"));
    RecordingBoxes boxes;
    handIn(boxes);
    EXPECT_EQ(results.size(), 1u) << "the result is shown all the same";
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_TRUE(boxes.boxes()[1].text.startsWith(QStringLiteral("考试记录无法保存（数据库文件是只读的）")))
        << boxes.boxes()[1].text.toStdString();
    EXPECT_EQ(page->ExamState(), TExamState::HandedIn);
    exec(QStringLiteral("pragma query_only=0"));
    EXPECT_TRUE(ReadExamRecords(dm->adocLocal, 1).empty());
    EXPECT_EQ(ReadSubRecord(dm->adocLocal, sub(1).SubID).book, TBookMark::None);
}

TEST_F(ExamFlow, TheClockHandsInOnceAtZeroAndStartsAgainForARetake) {
    examMinutes(1);
    RecordingBoxes boxes(BoxAnswer::No);

    ASSERT_TRUE(openExam());
    EXPECT_FALSE(flow->lblExamClock->isHidden());
    EXPECT_EQ(flow->lblExamClock->text(), QStringLiteral("剩余时间 01:00"));
    now += 30500;
    flow->ClockTick();
    EXPECT_EQ(flow->lblExamClock->text(), QStringLiteral("剩余时间 00:30"));

    // The learner's own hand-in, declined just before the end: the paper runs on...
    now += 29000;
    QTest::mouseClick(page->btnRepeatExam, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(page->ExamState(), TExamState::Running);
    // ...until 00:00, when it is handed in once, without the question.
    now += 500;
    flow->ClockTick();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(timedOut.at(0));
    EXPECT_EQ(boxes.boxes().size(), 1u) << "no question when the time ran out";
    EXPECT_EQ(page->ExamState(), TExamState::HandedIn);
    EXPECT_EQ(flow->LastSecondsUsed(), 60);
    EXPECT_TRUE(flow->LastHandInTimedOut());
    EXPECT_TRUE(flow->lblExamClock->isHidden());
    now += 1000;
    flow->ClockTick();
    QTest::mouseClick(page->btnA, Qt::LeftButton); // input arriving at 00:00
    EXPECT_EQ(results.size(), 1u) << "handed in exactly once";

    // A retake sits the paper again against the full time.
    QTest::mouseClick(page->btnRepeatExam, Qt::LeftButton);
    EXPECT_EQ(page->ExamState(), TExamState::Running);
    EXPECT_EQ(flow->lblExamClock->text(), QStringLiteral("剩余时间 01:00"));
    boxes.setAnswer(BoxAnswer::Yes);
    now += 10000;
    QTest::mouseClick(page->btnRepeatExam, Qt::LeftButton);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(timedOut.at(1));
    EXPECT_EQ(flow->LastSecondsUsed(), 10);

    // Leaving the exam through the menu drops its clock; 0 minutes: no clock at all.
    ASSERT_TRUE(openExam());
    page->SetModeButtons(kLayoutPractice);
    flow->ClockTick();
    EXPECT_TRUE(flow->lblExamClock->isHidden());
    examMinutes(0);
    ASSERT_TRUE(openExam());
    EXPECT_TRUE(flow->lblExamClock->isHidden());
    now += 3600 * 1000;
    flow->ClockTick();
    EXPECT_EQ(page->ExamState(), TExamState::Running);
}

// The learner says 是 to "确定要交卷？" only after 00:00: the paper counts as run out, with no more
// time than the paper allows.
TEST_F(ExamFlow, AYesGivenAfterTheEndOfTheTimeIsAHandInAtTheEnd) {
    examMinutes(1);
    ASSERT_TRUE(openExam());
    now += 50 * 1000;
    int asked = 0;
    SetMessageBoxSeam([&](const ShownBox&) {
        ++asked;
        now += 40 * 1000;  // the box stays open past 00:00
        flow->ClockTick(); // the page's timer runs while the box is open
        return BoxAnswer::Yes;
    });
    QTest::mouseClick(page->btnRepeatExam, Qt::LeftButton);
    ClearMessageBoxSeam();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(results.size(), 1u) << "handed in once";
    EXPECT_TRUE(timedOut.at(0));
    const std::vector<TExamRecord> exams = ReadExamRecords(dm->adocLocal, 1);
    ASSERT_EQ(exams.size(), 1u);
    EXPECT_TRUE(exams[0].timedOut);
    EXPECT_EQ(exams[0].secondsUsed, 60);
}

// A paper is scored and stored under the bank it was drawn for, whatever is selected at hand-in.
TEST_F(ExamFlow, APaperKeepsTheBankItWasDrawnFor) {
    ASSERT_TRUE(openExam());
    for (int n = 1; n <= 5; ++n)
        answer(n, true);
    selectBank(3, 2, 1); // subject four chosen while the paper is on the page
    EXPECT_EQ(flow->ExamScore(), 5) << "one point a question, as subject one scores";
    RecordingBoxes boxes;
    handIn(boxes);
    EXPECT_EQ(results, std::vector<int>{5});
    EXPECT_TRUE(ReadExamRecords(dm->adocLocal, 3).empty());
    const std::vector<TExamRecord> exams = ReadExamRecords(dm->adocLocal, 1);
    ASSERT_EQ(exams.size(), 1u);
    EXPECT_EQ(exams[0].carType, 1);
    EXPECT_EQ(exams[0].area, 7);
    int lost = 0;
    for (const TChapterLoss& l : ReadWorstChapters(dm->adocLocal, 1, 10))
        lost += l.lost;
    EXPECT_EQ(lost, 11) << "subject one's points: 16 questions, 5 right";
}

TEST_F(ExamFlow, TheExplanationNeverDuringTheExamAlwaysInTheReviewInPracticeOnceTheAnswerIsKnown) {
    const auto offeredTab = [this] {
        return page->pcSub->isTabVisible(page->pcSub->indexOf(page->tsAnalyse));
    };
    ASSERT_TRUE(openExam());
    answer(1, false);
    page->ShowQuestion(1);
    EXPECT_FALSE(page->ExplanationOffered()) << "a running exam shows no explanation";
    EXPECT_FALSE(offeredTab());

    RecordingBoxes boxes;
    handIn(boxes);
    EXPECT_TRUE(page->ExplanationOffered()) << "the review explains every question";
    EXPECT_TRUE(offeredTab());
    EXPECT_TRUE(
        page->mmAnalyse->toPlainText().contains(QStringLiteral("解析") + QString::number(sub(1).SubID)));
    EXPECT_TRUE(page->mmAnalyse->toPlainText().contains(QStringLiteral("正确答案：") + sub(1).RightAnswer()));
    page->pcSub->setCurrentIndex(page->pcSub->indexOf(page->tsAnalyse));
    QTest::mouseClick(page->btnRepeatExam, Qt::LeftButton); // retake
    EXPECT_FALSE(offeredTab());
    EXPECT_EQ(page->pcSub->currentIndex(), 0) << "back on the question list";

    // The same set as practice: a wrong answer or the shown answer offers it, a right one does not.
    page->SetModeButtons(kLayoutPractice);
    answer(2, true);
    page->CurSub = 2;
    page->ShowQuestion(2);
    EXPECT_FALSE(page->ExplanationOffered());
    QTest::mouseClick(page->btnHintResult, Qt::LeftButton);
    EXPECT_TRUE(page->ExplanationOffered());
    // Opening it hides the right answer (a page change), the explanation stays offered.
    page->pcSub->setCurrentIndex(page->pcSub->indexOf(page->tsAnalyse));
    EXPECT_TRUE(page->lblRightAnswer1->isHidden());
    EXPECT_TRUE(page->ExplanationOffered());
    answer(3, false);
    page->CurSub = 3;
    page->ShowQuestion(3);
    EXPECT_TRUE(page->ExplanationOffered());
    page->CurSub = 4;
    page->ShowQuestion(4);
    EXPECT_FALSE(page->ExplanationOffered()) << "unanswered and not shown";
    EXPECT_EQ(page->pcSub->currentIndex(), 0);
    // Each question keeps whether its answer was seen: shown on 4, still shown on moving to 5.
    QTest::mouseClick(page->btnHintResult, Qt::LeftButton);
    EXPECT_TRUE(page->ExplanationOffered());
    page->CurSub = 5;
    page->ShowQuestion(5);
    EXPECT_TRUE(page->ExplanationOffered()) << "the right answer of 5 is on the screen";
    QTest::mouseClick(page->btnHintResult, Qt::LeftButton);
    page->CurSub = 6;
    page->ShowQuestion(6);
    EXPECT_FALSE(page->ExplanationOffered()) << "the answer was hidden before 6";
    page->CurSub = 4;
    page->ShowQuestion(4);
    EXPECT_TRUE(page->ExplanationOffered()) << "4's answer was seen";
}

TEST_F(ExamFlow, TheReviewStepsThroughTheWrongAnswersOnly) {
    ASSERT_TRUE(openExam());
    EXPECT_TRUE(page->btnWrongOnly->isHidden()) << "not while the exam runs";
    for (int n = 1; n <= page->QuestionTotal(); ++n)
        answer(n, true);
    answer(3, false);
    sub(7).MyAnswer.clear();
    RecordingBoxes boxes;
    handIn(boxes);
    ASSERT_FALSE(page->btnWrongOnly->isHidden());
    ASSERT_FALSE(page->btnWrongToBook->isHidden());
    EXPECT_EQ(page->CurSub, 1);

    QTest::mouseClick(page->btnWrongOnly, Qt::LeftButton);
    EXPECT_EQ(page->CurSub, 3);
    EXPECT_FALSE(page->btnLast->isEnabled()) << "no wrong answer before question 3";
    QTest::mouseClick(page->btnNext, Qt::LeftButton);
    EXPECT_EQ(page->CurSub, 7) << "unanswered counts as wrong";
    EXPECT_FALSE(page->btnNext->isEnabled());
    QTest::mouseClick(page->btnLast, Qt::LeftButton);
    EXPECT_EQ(page->CurSub, 3);
    QTest::mouseClick(page->btnWrongOnly, Qt::LeftButton); // off: every question again
    QTest::mouseClick(page->btnNext, Qt::LeftButton);
    EXPECT_EQ(page->CurSub, 4);

    boxes.clear();
    QTest::mouseClick(page->btnWrongToBook, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // The wrong answer went in at hand-in; only the unanswered question is new to the book.
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("已将1道未答的题加入错题本，另有1道题已在错题本中。"));
    EXPECT_FALSE(page->btnWrongToBook->isEnabled());

    QTest::mouseClick(page->btnRepeatExam, Qt::LeftButton); // retake
    EXPECT_TRUE(page->btnWrongOnly->isHidden());
    EXPECT_TRUE(page->btnWrongToBook->isHidden());
}

TEST_F(ExamFlow, ScoreIsDoubledInSubjectFour) {
    selectBank(3, 1, 7);
    exec("update ExamInfo set SubjectID=3");
    ASSERT_TRUE(openExam());
    for (int n = 1; n <= 5; ++n)
        answer(n, true);
    EXPECT_EQ(flow->ExamScore(), 10);
    RecordingBoxes boxes;
    handIn(boxes);
    EXPECT_EQ(results, std::vector<int>{10});
}

TEST_F(ExamFlow, RetakeClearsTheAnswersInMemoryButKeepsTheDatabaseWrongMark) {
    ASSERT_TRUE(openExam());
    // Answer the first multiple-choice question wrongly through the buttons.
    int multi = 0;
    for (int n = 1; n <= page->QuestionTotal() && !multi; ++n)
        if (sub(n).SubFormatID == 3) multi = n;
    ASSERT_GT(multi, 0);
    page->CurSub = multi;
    page->ShowQuestion(multi);
    const QString wrong = sub(multi).RightAnswer() == u"A" ? QStringLiteral("B") : QStringLiteral("A");
    QTest::mouseClick(wrong == u"A" ? page->btnA : page->btnB, Qt::LeftButton);
    QTest::mouseClick(page->btnOK, Qt::LeftButton);
    ASSERT_EQ(sub(multi).MyAnswer, wrong);
    ASSERT_TRUE(sub(multi).WrongMark);
    const int id = sub(multi).SubID;
    ASSERT_EQ(scalar(QStringLiteral("select WrongMark from Sub where SubID=%1").arg(id)), 1);
    QTRY_VERIFY(!page->Pausing());
    answer(1, true);
    answer(2, false);

    const std::vector<int> ids = paperIds();
    ASSERT_TRUE(FetchQuestionText(dmMain->adocLocal, sub(multi))); // as the page does when it shows it
    ASSERT_FALSE(sub(multi).AAnswer.isEmpty());
    const QString optionsBefore =
        sub(multi).AAnswer + sub(multi).BAnswer + sub(multi).CAnswer + sub(multi).DAnswer;
    RecordingBoxes boxes;
    handIn(boxes);
    ASSERT_EQ(page->ExamState(), TExamState::HandedIn);
    page->pcSub->setCurrentIndex(0);
    boxes.clear();

    QTest::mouseClick(page->btnRepeatExam, Qt::LeftButton);
    EXPECT_TRUE(boxes.boxes().empty()); // a retake asks nothing
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(page->ExamState(), TExamState::Running);
    EXPECT_EQ(page->btnRepeatExam->text(), QStringLiteral("交卷"));
    EXPECT_TRUE(page->btnNewExam->isHidden());
    EXPECT_TRUE(page->lblRightAnswer->isHidden());
    EXPECT_TRUE(page->lbl2->isHidden());
    EXPECT_TRUE(page->lblRightAnswer1->isHidden());
    EXPECT_EQ(page->btnHintResult->text(), QStringLiteral("显示答案"));
    EXPECT_EQ(page->lblRightRate->text(), QStringLiteral("正确率：0.00%"));
    EXPECT_EQ(page->lblAllAndRight->text(), QStringLiteral("正确/答题：0/0"));
    EXPECT_EQ(page->pcSub->currentIndex(), 0);
    EXPECT_EQ(page->CurSub, 1);
    EXPECT_TRUE(answerButtonsEnabled());
    for (int n = 1; n <= page->QuestionTotal(); ++n) {
        EXPECT_TRUE(sub(n).MyAnswer.isEmpty()) << n;
        EXPECT_FALSE(sub(n).WrongMark) << n;
    }
    // The same paper in the same order with the same options; the database keeps the mark.
    EXPECT_EQ(paperIds(), ids);
    ASSERT_TRUE(FetchQuestionText(dmMain->adocLocal, sub(multi)));
    EXPECT_EQ(sub(multi).AAnswer + sub(multi).BAnswer + sub(multi).CAnswer + sub(multi).DAnswer,
              optionsBefore);
    EXPECT_EQ(scalar(QStringLiteral("select WrongMark from Sub where SubID=%1").arg(id)), 1);
    EXPECT_EQ(flow->ExamScore(), 0);
}

TEST_F(ExamFlow, NewPaperDrawsAgainAndStartsRunning) {
    ASSERT_TRUE(openExam());
    answer(1, true);
    const std::vector<int> first = paperIds();
    RecordingBoxes boxes;
    handIn(boxes);
    QTest::mouseClick(page->btnNewExam, Qt::LeftButton);
    EXPECT_EQ(page->ExamState(), TExamState::Running);
    EXPECT_TRUE(page->btnNewExam->isHidden());
    EXPECT_TRUE(answerButtonsEnabled());
    EXPECT_EQ(page->QuestionTotal(), 16);
    EXPECT_EQ(page->CurSub, 1);
    EXPECT_NE(paperIds(), first);
    for (int n = 1; n <= page->QuestionTotal(); ++n)
        EXPECT_TRUE(sub(n).MyAnswer.isEmpty());
}

TEST_F(ExamFlow, APaperThatCannotBeDrawnLeavesNothingToHandIn) {
    // A practice set is on the page; then every exam share is emptied or made undrawable.
    page->SubMode = kModeRandom;
    page->SetModeButtons(QStringLiteral("练习"));
    RecordingBoxes boxes;
    ASSERT_TRUE(page->LoadPracticeSet(QStringLiteral(" "), 2));
    ASSERT_GT(page->QuestionTotal(), 0);

    struct Case {
        const char* name;
        const char* breakIt;
        const char* message;
    };
    const Case cases[] = {
        {"nothing left to draw", "update Sub set IsSurplus=1", "没有相关试题，请重新选择！"},
        {"no share at all", "update ExamInfo set JudgeCount=0, OneCount=0, MoreCount=0",
         "没有相关试题，请重新选择！"},
        {"composition unreadable", "alter table ExamInfo rename to ExamInfoGone", nullptr},
    };
    for (const Case& c : cases) {
        exec(QString::fromLatin1(c.breakIt));
        boxes.clear();
        EXPECT_FALSE(openExam()) << c.name;
        ASSERT_EQ(boxes.boxes().size(), 1u) << c.name;
        if (c.message) {
            EXPECT_EQ(boxes.boxes()[0].text, QString::fromUtf8(c.message)) << c.name;
        }
        EXPECT_EQ(page->QuestionTotal(), 0) << c.name;
        EXPECT_EQ(page->ExamState(), TExamState::Practice) << c.name;
        EXPECT_TRUE(page->btnRepeatExam->isHidden()) << c.name;
        EXPECT_TRUE(page->lblQuestion->text().isEmpty()) << c.name;
        EXPECT_FALSE(anyAnswerButtonEnabled()) << c.name;
    }
}

TEST_F(ExamFlow, ANewPaperThatFailsLeavesTheAnswerButtonsOff) {
    ASSERT_TRUE(openExam());
    RecordingBoxes boxes;
    handIn(boxes);
    exec("update Sub set IsSurplus=1");
    QTest::mouseClick(page->btnNewExam, Qt::LeftButton);
    EXPECT_EQ(page->QuestionTotal(), 0);
    EXPECT_TRUE(page->btnRepeatExam->isHidden());
    EXPECT_TRUE(page->btnNewExam->isHidden());
    EXPECT_FALSE(anyAnswerButtonEnabled());
}

TEST_F(ExamFlow, TheRealResultWindowIsModalAndShowsTheScore) {
    TExamFlow* real = new TExamFlow(page.get()); // default result window; replaces the hooks
    real->ClickExamMenu = [this] { openExam(); };
    ASSERT_TRUE(openExam());
    for (int n = 1; n <= 16; ++n)
        answer(n, true);
    QString hint1, hint2, title;
    QTimer::singleShot(0, page.get(), [&] {
        auto* frm = qobject_cast<TfrmExamResult*>(QApplication::activeModalWidget());
        ASSERT_NE(frm, nullptr);
        title = frm->windowTitle();
        hint1 = frm->lblHint1->text();
        hint2 = frm->lblHint2->text();
        frm->close();
    });
    RecordingBoxes boxes;
    handIn(boxes);
    EXPECT_EQ(title, QStringLiteral("模拟考试成绩"));
    EXPECT_EQ(hint1, QStringLiteral("16分"));
    EXPECT_EQ(hint2, QStringLiteral("很遗憾，您本次考试不合格！"));
    EXPECT_EQ(page->ExamState(), TExamState::HandedIn);
}

TEST(ExamResultWindow, LayoutTextsAndFaceByScore) {
    struct Case {
        int score;
        const char* hint1;
        const char* hint2;
        const char* hint3;
    };
    const Case cases[] = {
        {0, "0分", "很遗憾，您本次考试不合格！", "祝您下次考试成功！"},
        {89, "89分", "很遗憾，您本次考试不合格！", "祝您下次考试成功！"},
        {90, "90分", "恭喜您，本次考试合格！", "祝您考试满分！"},
        {100, "100分", "恭喜您，本次考试合格！", "祝您考试满分！"},
    };
    for (const Case& c : cases) {
        TfrmExamResult frm;
        frm.Score = c.score;
        frm.show();
        EXPECT_EQ(frm.windowTitle(), QStringLiteral("模拟考试成绩"));
        EXPECT_EQ(frm.size(), QSize(394, 202)) << "400 x 230 with the frame";
        EXPECT_EQ(frm.minimumSize(), frm.maximumSize());
        EXPECT_TRUE(frm.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(frm.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(frm.palette().color(QPalette::Window), QColor(Qt::white));
        EXPECT_EQ(frm.lblHint1->text(), QString::fromUtf8(c.hint1));
        EXPECT_EQ(frm.lblHint2->text(), QString::fromUtf8(c.hint2));
        EXPECT_EQ(frm.lblHint3->text(), QString::fromUtf8(c.hint3));
        EXPECT_EQ(frm.lblHint1->pos(), QPoint(208, 37));
        EXPECT_EQ(frm.lblHint2->pos(), QPoint(40, 96));
        EXPECT_EQ(frm.lblHint3->pos(), QPoint(40, 136));
        for (QLabel* l : {frm.lblHint1, frm.lblHint2, frm.lblHint3}) {
            EXPECT_EQ(l->font().pixelSize(), 24);
            EXPECT_TRUE(l->font().bold());
            EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
            EXPECT_LE(l->geometry().right(), frm.width()) << l->objectName().toStdString() << " cut off";
        }
        EXPECT_EQ(frm.imgFace->pos(), QPoint(120, 24));
        EXPECT_LE(frm.imgFace->width(), 48);
        EXPECT_LE(frm.imgFace->height(), 48);
        EXPECT_FALSE(frm.imgFace->IsEmpty()) << "face picture for " << c.score;
    }
}

} // namespace
