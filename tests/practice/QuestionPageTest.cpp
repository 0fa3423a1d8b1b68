// The question page on a small database: loading, display, marking, the grid and bar, keys, the
// pause after a marking, and questions that do not decode or name no usable media.
#include "AnswerKeys.h"
#include "CacheFolder.h"
#include "FieldCipher.h"
#include "MessageBox.h"
#include "MovieView.h"
#include "PictureBox.h"
#include "PracticeFixture.h"
#include "PracticeSql.h"
#include "Random.h"
#include "RunLocalQuery.h"
#include "uAnswerLabel.h"
#include "uPathBar.h"
#include "uPlanBar.h"
#include "uPracticeMenu.h"
#include "uProc.h"
#include "uQuestionPage.h"
#include "uSubGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

class PageTest : public ::testing::Test {
protected:
    void SetUp() override {
        TDriverInfo.SubSubID = 1;
        TDriverInfo.SubCarTypeID = 1;
        TDriverInfo.SubAreaID = 1;
        TDriverInfo.SubCarTypeName = QStringLiteral("小车类");
        AnswerKeys = TAnswerKeys{};
        bank.Chapter(1);
        bank.Chapter(2);
    }
    void Open() {
        dm = bank.OpenDataModule();
        ASSERT_FALSE(dm->TerminateRequested);
        page = std::make_unique<TQuestionPage>();
        page->resize(838, 644);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    // Loads the bank in chapter order, as chapter practice does.
    void LoadInOrder() {
        page->SubMode = kModeChapter;
        ASSERT_TRUE(page->LoadPracticeSet(QStringLiteral(" "), 1));
    }
    void Release(int qtKey, bool autoRepeat = false) {
        QKeyEvent e(QEvent::KeyRelease, qtKey, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(page->sgSubList, &e);
    }
    int StoredAnswers() {
        TLocalQuery q;
        TLocalConnection c;
        c.Open(bank.path(), FixtureBank::kPassword);
        q.SQL = QStringLiteral("select * from LastOrderSub where MyAnswer <> ''");
        q.Open(c);
        return q.RecordCount();
    }
    QString Stem() const { return page->lblQuestion->text(); }
    void WaitPauseOver() { QTRY_VERIFY(!page->Pausing()); }

    RecordingBoxes boxes;
    FixtureBank bank;
    std::unique_ptr<TdmMain> dm;
    std::unique_ptr<TQuestionPage> page;
};

TEST_F(PageTest, ShowsJudgementSingleAndMultipleQuestions) {
    bank.Add({1, 1, 1, QStringLiteral("第一行\n第二行"), QStringLiteral("对")});
    bank.Add({2,
              1,
              2,
              QStringLiteral("单选"),
              QStringLiteral("B"),
              {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")}});
    bank.Add({3,
              1,
              3,
              QStringLiteral("多选"),
              QStringLiteral("BD"),
              {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")}});
    Open();
    LoadInOrder();
    // Judgement: the stem as one running text, only 对 and 错, no options.
    EXPECT_EQ(Stem(), QStringLiteral("1、 第一行第二行\n"));
    EXPECT_EQ(page->btnB->text(), QStringLiteral("对"));
    EXPECT_EQ(page->btnC->text(), QStringLiteral("错"));
    EXPECT_TRUE(page->btnA->isHidden());
    EXPECT_TRUE(page->btnD->isHidden());
    EXPECT_TRUE(page->pnlQuestionClient->isHidden());
    EXPECT_TRUE(page->pnlQuestionLeft->isHidden());
    EXPECT_FALSE(page->btnLast->isEnabled());
    EXPECT_TRUE(page->btnNext->isEnabled());
    EXPECT_EQ(page->pbPlan->PartsComplete(), 1);
    EXPECT_EQ(page->pbPlan->TotalParts(), 3);
    EXPECT_TRUE(page->lblRightAnswer1->isHidden());
    EXPECT_EQ(page->lblRightRate->text(), QStringLiteral("正确率：0.00%"));

    page->CurSub = 2;
    page->ShowQuestion(2);
    EXPECT_EQ(page->lblQuestionB->text(), QStringLiteral("乙"));
    EXPECT_EQ(page->btnB->text(), QStringLiteral("B"));
    EXPECT_FALSE(page->btnA->isHidden());
    EXPECT_TRUE(page->btnOK->isHidden());
    EXPECT_FALSE(page->pnlQuestionClient->isHidden());
    EXPECT_EQ(page->pnlQuestionLeft->width(), 28);
    EXPECT_EQ(page->cbQuestionB->y(), page->lblQuestionB->y() + 5);

    page->Subs[3].MyAnswer = QStringLiteral("BD");
    page->CurSub = 3;
    page->ShowQuestion(3);
    EXPECT_FALSE(page->btnOK->isHidden());
    EXPECT_EQ(page->pnlQuestionLeft->width(), 40);
    EXPECT_TRUE(page->cbQuestionB->isChecked());
    EXPECT_TRUE(page->cbQuestionD->isChecked());
    EXPECT_FALSE(page->cbQuestionA->isChecked());
    EXPECT_EQ(page->lblMyAnswer1->text(), QStringLiteral("BD"));
    EXPECT_EQ(page->lblSubResultMark->text(), QStringLiteral("√"));
    EXPECT_TRUE(page->btnLast->isEnabled());
    EXPECT_FALSE(page->btnNext->isEnabled());

    page->btnHintResult->click();
    EXPECT_FALSE(page->lblRightAnswer1->isHidden());
    EXPECT_EQ(page->lblRightAnswer1->text(), QStringLiteral("BD"));
    EXPECT_EQ(page->btnHintResult->text(), QStringLiteral("隐藏答案"));
    page->btnHintResult->click();
    EXPECT_TRUE(page->lblRightAnswer1->isHidden());
}

TEST_F(PageTest, RightAnswerMarksCountsPausesAndMovesOn) {
    bank.AddMixed(1, 3, 1); // 1 judgement 对, 2 single B, 3 multiple AC
    Open();
    LoadInOrder();
    page->btnB->click(); // 对: right
    EXPECT_EQ(page->Subs[1].MyAnswer, QStringLiteral("对"));
    EXPECT_EQ(page->lblSubResultMark->text(), QStringLiteral("√"));
    EXPECT_EQ(page->lblRightRate->text(), QStringLiteral("正确率：100.00%"));
    EXPECT_EQ(page->lblAllAndRight->text(), QStringLiteral("正确/答题：1/1"));
    EXPECT_TRUE(page->Pausing());
    EXPECT_EQ(page->CurSub, 1) << "the move waits for the pause";
    QTRY_COMPARE(page->CurSub, 2);
    WaitPauseOver();

    page->btnA->click(); // wrong
    EXPECT_EQ(page->lblSubResultMark->text(), QStringLiteral("×"));
    EXPECT_EQ(page->lblAllAndRight->text(), QStringLiteral("正确/答题：1/2"));
    WaitPauseOver();
    EXPECT_EQ(page->CurSub, 2) << "a wrong answer stays";
    EXPECT_EQ(StoredAnswers(), 0) << "chapter practice writes no progress";

    // Multiple choice: A, C, A leaves C; nothing is marked until 确定.
    page->btnNext->click();
    page->btnA->click();
    page->btnC->click();
    page->btnA->click();
    EXPECT_EQ(page->lblMyAnswer1->text(), QStringLiteral("C"));
    EXPECT_TRUE(page->cbQuestionC->isChecked());
    EXPECT_FALSE(page->cbQuestionA->isChecked());
    EXPECT_TRUE(page->Subs[3].MyAnswer.isEmpty());
    EXPECT_FALSE(page->Pausing());
    page->btnC->click();
    page->btnOK->click(); // nothing chosen: wrong, flagged, statistics unchanged
    EXPECT_EQ(page->lblSubResultMark->text(), QStringLiteral("×"));
    EXPECT_TRUE(page->Subs[3].WrongMark);
    EXPECT_EQ(page->lblAllAndRight->text(), QStringLiteral("正确/答题：1/2"));
    WaitPauseOver();
    ASSERT_TRUE(RunLocalQuery(dm->adoqSub, QStringLiteral("select SubID from Sub where WrongMark=1"),
                              QStringLiteral("open"), false));
    EXPECT_EQ(dm->adoqSub.RecordCount(), 1);
}

TEST_F(PageTest, RightAnswerOnTheLastQuestionStays) {
    bank.AddMixed(1, 1, 1);
    Open();
    LoadInOrder();
    EXPECT_FALSE(page->btnLast->isEnabled());
    EXPECT_FALSE(page->btnNext->isEnabled());
    page->btnB->click();
    WaitPauseOver();
    EXPECT_EQ(page->CurSub, 1);
}

TEST_F(PageTest, KeysAnswerAndMoveOnlyWhileThePageShows) {
    bank.AddMixed(1, 3, 1);
    Open();
    LoadInOrder();
    Release(Qt::Key_Right);
    EXPECT_EQ(page->CurSub, 2);
    Release(Qt::Key_Left);
    EXPECT_EQ(page->CurSub, 1);
    Release(Qt::Key_Left);
    EXPECT_EQ(page->CurSub, 1) << "no question before the first";
    Release(Qt::Key_A); // judgement: consumed without effect
    EXPECT_TRUE(page->Subs[1].MyAnswer.isEmpty());
    Release(Qt::Key_C, true); // an auto-repeated release is not a release
    EXPECT_TRUE(page->Subs[1].MyAnswer.isEmpty());
    Release(Qt::Key_C);
    EXPECT_EQ(page->Subs[1].MyAnswer, QStringLiteral("错"));
    WaitPauseOver();
    // Keypad keys through the key map.
    AnswerKeys = TAnswerKeys{7, 8, 9, 5, 4, 6, 0, 1};
    QKeyEvent pgDown(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(page->sgSubList, &pgDown);
    EXPECT_EQ(page->CurSub, 2);
    QKeyEvent kp8(QEvent::KeyRelease, Qt::Key_8, Qt::KeypadModifier, QStringLiteral("8"));
    QApplication::sendEvent(page->sgSubList, &kp8);
    EXPECT_EQ(page->Subs[2].MyAnswer, QStringLiteral("B"));
    WaitPauseOver();
    // Arrow presses never move the grid's own highlight.
    const int row = page->sgSubList->Row(), col = page->sgSubList->Col();
    QTest::keyPress(page->sgSubList, Qt::Key_Right);
    EXPECT_EQ(page->sgSubList->Col(), col);
    EXPECT_EQ(page->sgSubList->Row(), row);
    page->hide();
    const int before = page->CurSub;
    Release(Qt::Key_Right);
    EXPECT_EQ(page->CurSub, before) << "another page is shown";
}

TEST_F(PageTest, KeysInABurstDuringThePauseAreHandledOneAfterAnother) {
    for (int i = 1; i <= 8; ++i)
        bank.Add({i, 1, 1, QStringLiteral("判断%1").arg(i), QStringLiteral("对")});
    Open();
    page->SubMode = kModeSequential;
    ASSERT_TRUE(page->LoadSequentialSet(false));
    Release(Qt::Key_B);
    ASSERT_TRUE(page->Pausing());
    // Four more releases and a held key while the pause runs.
    for (int i = 0; i < 4; ++i)
        Release(Qt::Key_B);
    for (int i = 0; i < 10; ++i)
        Release(Qt::Key_B, true);
    EXPECT_EQ(page->Subs[2].MyAnswer, QString()) << "nothing is answered during the pause";
    QTRY_COMPARE_WITH_TIMEOUT(page->CurSub, 6, 5000);
    WaitPauseOver();
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(page->Subs[static_cast<std::size_t>(i)].MyAnswer, QStringLiteral("对")) << i;
    EXPECT_TRUE(page->Subs[6].MyAnswer.isEmpty());
    EXPECT_EQ(page->lblAllAndRight->text(), QStringLiteral("正确/答题：5/5"));
    EXPECT_EQ(StoredAnswers(), 5);
}

// A key that comes from the window system while held keys are being handed on waits its turn:
// otherwise "→" overtakes the held answer and the answer lands on the wrong question.
TEST_F(PageTest, InputArrivingWhileHeldKeysAreHandedOnKeepsItsPlace) {
    for (int i = 1; i <= 4; ++i)
        bank.Add({i, 1, 1, QStringLiteral("判断%1").arg(i), QStringLiteral("对")});
    Open();
    LoadInOrder();
    page->cbToNextSub->setChecked(false); // as in an exam: every move is a key
    Release(Qt::Key_B);
    ASSERT_TRUE(page->Pausing());
    Release(Qt::Key_Right);
    Release(Qt::Key_B);

    // When the held "→" is handed on, the next "→" arrives.
    struct Arrival : QObject {
        QWidget* target = nullptr;
        bool armed = true;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (armed && o == target && e->type() == QEvent::KeyRelease &&
                static_cast<QKeyEvent*>(e)->key() == Qt::Key_Right) {
                armed = false;
                QKeyEvent next(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
                QApplication::sendEvent(target, &next);
            }
            return false;
        }
    } arrival;
    arrival.target = page->sgSubList;
    qApp->installEventFilter(&arrival);
    QTRY_VERIFY_WITH_TIMEOUT(!arrival.armed && !page->Pausing() && page->CurSub == 3, 5000);
    qApp->removeEventFilter(&arrival);
    EXPECT_EQ(page->Subs[1].MyAnswer, QStringLiteral("对"));
    EXPECT_EQ(page->Subs[2].MyAnswer, QStringLiteral("对")) << "the held answer is for question 2";
    EXPECT_TRUE(page->Subs[3].MyAnswer.isEmpty());
}

TEST_F(PageTest, AClickDuringThePauseCountsAfterIt) {
    for (int i = 1; i <= 4; ++i)
        bank.Add({i, 1, 1, QStringLiteral("判断%1").arg(i), QStringLiteral("对")});
    Open();
    LoadInOrder();
    page->btnB->click();
    ASSERT_TRUE(page->Pausing());
    QTest::mouseClick(page->btnNext, Qt::LeftButton);
    EXPECT_EQ(page->CurSub, 1) << "held while the pause runs";
    // The pause moves on to 2, then the held click to 3.
    QTRY_COMPARE(page->CurSub, 3);
    EXPECT_TRUE(page->Subs[2].MyAnswer.isEmpty());
}

TEST_F(PageTest, GridAndBarClicks) {
    bank.AddMixed(1, 16, 1);
    Open();
    LoadInOrder();
    EXPECT_EQ(page->sgSubList->RowCount(), 2);
    EXPECT_EQ(page->sgSubList->CellText(1, 0), QStringLiteral("16"));
    EXPECT_EQ(page->sgSubList->CellText(1, 1), QString());
    const QString shown = Stem();
    // An empty cell: the moves and the answer button go dead, the question stays.
    page->sgSubListMouseDown(Qt::LeftButton, 1, 3);
    EXPECT_FALSE(page->btnLast->isEnabled());
    EXPECT_FALSE(page->btnNext->isEnabled());
    EXPECT_FALSE(page->btnHintResult->isEnabled());
    EXPECT_EQ(Stem(), shown);
    // A new set brings "显示答案" back.
    LoadInOrder();
    EXPECT_TRUE(page->btnHintResult->isEnabled());
    // A real click on the cell of question 16.
    const QRect cell = page->sgSubList->CellRect(1, 0);
    QTest::mouseClick(page->sgSubList->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(page->CurSub, 16);
    EXPECT_TRUE(Stem().startsWith(QStringLiteral("16、 ")));
    EXPECT_EQ(page->sgSubList->Row(), 1);
    EXPECT_EQ(page->sgSubList->Col(), 0);
    QTest::mouseClick(page->sgSubList->viewport(), Qt::RightButton, {},
                      page->sgSubList->CellRect(0, 2).center());
    EXPECT_EQ(page->CurSub, 16) << "only the left button counts";
    // The bar: question at X * total / width.
    page->pbPlanMouseDown(page->pbPlan->width() / 2);
    EXPECT_EQ(page->CurSub, 16 * (page->pbPlan->width() / 2) / page->pbPlan->width());
    page->pbPlanMouseDown(0);
    EXPECT_EQ(page->CurSub, 8) << "n = 0 changes nothing";
    EXPECT_EQ(page->pbPlan->PartsComplete(), 8);
}

// The grid scrolls by whole rows, by wheel and by bar: the top row is never cut, also at the end.
TEST_F(PageTest, GridScrollsByWholeRows) {
    bank.AddMixed(1, 250, 1); // 17 rows, more than the grid shows
    Open();
    LoadInOrder();
    TSubGrid* grid = page->sgSubList;
    QScrollBar* bar = grid->verticalScrollBar();
    const int visible = grid->VisibleRows();
    ASSERT_GT(visible, 1);
    ASSERT_LT(visible, grid->RowCount());
    EXPECT_EQ(visible, grid->viewport()->height() / kGridRowHeight);
    EXPECT_EQ(bar->maximum(), grid->RowCount() - visible);
    auto topIsWhole = [&] {
        EXPECT_EQ(grid->CellRect(grid->TopRow(), 0).top(), 0) << "top row " << grid->TopRow();
        int row = -1, col = -1;
        ASSERT_TRUE(grid->CellAt(QPoint(1, 1), row, col));
        EXPECT_EQ(row, grid->TopRow());
    };
    auto wheel = [&](int notches) {
        const QPoint at = grid->viewport()->rect().center();
        QWheelEvent e(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &e);
    };
    wheel(1);
    EXPECT_GT(grid->TopRow(), 0);
    topIsWhole();
    for (int i = 0; i < 20; ++i)
        wheel(1);
    EXPECT_EQ(grid->TopRow(), grid->RowCount() - visible) << "the end";
    topIsWhole();
    // The last row is whole at the bottom.
    EXPECT_LE(grid->CellRect(grid->RowCount() - 1, 0).bottom(), grid->viewport()->height() - 1);
    wheel(-1);
    topIsWhole();
    // The bar's arrow moves one row, a page click one view of rows.
    bar->setValue(0);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(grid->TopRow(), 1);
    topIsWhole();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(grid->TopRow(), 1 + visible);
    topIsWhole();
    // Showing a question below the view brings its row in whole, at the bottom.
    bar->setValue(0);
    page->CurSub = 15 * (visible + 2) + 1;
    page->ShowQuestion(page->CurSub);
    EXPECT_EQ(grid->TopRow(), 3);
    EXPECT_LE(grid->CellRect(visible + 2, 0).bottom(), grid->viewport()->height() - 1);
    topIsWhole();
}

// A four-letter answer keeps to the 50 x 21 answer place and never runs into the mark at 456.
TEST_F(PageTest, FourLetterAnswerStaysClearOfTheMark) {
    const QStringList options{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                              QStringLiteral("丁")};
    bank.Add({1, 1, 3, QStringLiteral("多选一"), QStringLiteral("ABC"), options});
    bank.Add({2, 1, 3, QStringLiteral("多选二"), QStringLiteral("ABCD"), options});
    Open();
    LoadInOrder();
    // Blue ink (the learner's answer) and red ink (the mark) in the answer row of the upper block.
    auto inkColumns = [&](bool blue) {
        const QImage img = page->pnlMain1->grab().toImage();
        int left = 10000, right = -1;
        for (int y = 296; y < 330; ++y)
            for (int x = 380; x < 500; ++x) {
                const QColor c = img.pixelColor(x, y);
                const bool hit = blue ? c.blue() > 160 && c.red() < 110 && c.green() < 110
                                      : c.red() > 160 && c.green() < 110 && c.blue() < 110;
                if (hit) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        return std::pair{left, right};
    };
    for (int n = 1; n <= 2; ++n) {
        page->CurSub = n;
        page->ShowQuestion(n);
        for (QPushButton* b : {page->btnA, page->btnB, page->btnC, page->btnD})
            b->click();
        EXPECT_EQ(page->lblMyAnswer1->text(), QStringLiteral("ABCD"));
        page->btnOK->click();
        WaitPauseOver();
        page->CurSub = n;
        page->ShowQuestion(n);
        EXPECT_EQ(page->lblSubResultMark->text(), n == 1 ? QStringLiteral("×") : QStringLiteral("√"));
        EXPECT_EQ(page->lblMyAnswer1->geometry(), QRect(400, 301, 50, 21)) << "question " << n;
        EXPECT_EQ(page->lblSubResultMark->geometry(), QRect(456, 301, 13, 24));
        const auto [answerLeft, answerRight] = inkColumns(true);
        const auto [markLeft, markRight] = inkColumns(false);
        EXPECT_GE(answerLeft, 400) << "question " << n;
        EXPECT_LT(answerRight, 450) << "question " << n;
        EXPECT_GE(markLeft, 456) << "question " << n;
        EXPECT_LT(markLeft, markRight);
    }
    // The right answer keeps its place too; a single letter keeps the full 21-pixel type.
    page->btnHintResult->click();
    EXPECT_EQ(page->lblRightAnswer1->geometry(), QRect(229, 301, 50, 21));
    EXPECT_EQ(FittedPixelSize(page->lblMyAnswer1->font(), QStringLiteral("A"), 50, 21, 10), 21);
    EXPECT_LT(FittedPixelSize(page->lblMyAnswer1->font(), QStringLiteral("ABCD"), 50, 21, 10), 21);
}

TEST_F(PageTest, CellColoursFollowAnswersAndExamState) {
    TSubs subs(4);
    subs[1].SubAnswer = StrToCode(QStringLiteral("A"));
    subs[2].SubAnswer = StrToCode(QStringLiteral("A"));
    subs[2].MyAnswer = QStringLiteral("A");
    subs[3].SubAnswer = StrToCode(QStringLiteral("A"));
    subs[3].MyAnswer = QStringLiteral("B");
    const QColor white(Qt::white), black(Qt::black), green(0xC0, 0xDC, 0xC0), red(0xFF, 0, 0);
    struct {
        bool current;
        int n;
        bool exam;
        bool own;
        QColor bg, text;
    } cases[] = {
        {true, 9, false, true, QColor(0xA6, 0xCA, 0xF0), QColor(0, 0, 0xFF)},
        {false, 1, false, true, white, black},
        {false, 1, true, true, white, black},
        {false, 2, false, true, green, black},
        {false, 3, false, true, green, red},
        {false, 3, true, true, green, black},
        {false, 4, false, false, {}, {}},
    };
    for (const auto& c : cases) {
        const TCellLook look = CellLook(c.current, c.n, 3, subs, c.exam);
        EXPECT_EQ(look.own, c.own) << c.n;
        if (c.own) {
            EXPECT_EQ(look.background, c.bg) << c.n;
            EXPECT_EQ(look.text, c.text) << c.n;
        }
    }
}

TEST_F(PageTest, SequentialPracticeStoresResumesAndStartsAfresh) {
    bank.AddMixed(1, 4, 1);
    bank.AddMixed(2, 2, 10);
    Open();
    // No saved answers: no question asked.
    ASSERT_TRUE(StartSequentialPractice(*page));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(page->pbMainPath->Items(),
              (QStringList{QStringLiteral("【小车类】"), QStringLiteral("顺序练习（共计6题）")}));
    page->btnB->click(); // 1: 对, right
    EXPECT_EQ(StoredAnswers(), 1) << "in the database the moment it is marked";
    WaitPauseOver();
    page->btnA->click(); // 2: wrong
    WaitPauseOver();
    // Resume: first unanswered question, statistics of the earlier answers.
    boxes.setAnswer(BoxAnswer::Yes);
    ASSERT_TRUE(StartSequentialPractice(*page));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("是否要断续上次的顺序练习？"));
    EXPECT_EQ(page->CurSub, 3);
    EXPECT_EQ(page->lblRightRate->text(), QStringLiteral("正确率：50.00%"));
    EXPECT_EQ(page->lblAllAndRight->text(), QStringLiteral("正确/答题：1/2"));
    EXPECT_TRUE(page->btnHintResult->isEnabled());
    // No: a fresh start throws the progress away.
    boxes.setAnswer(BoxAnswer::No);
    ASSERT_TRUE(StartSequentialPractice(*page));
    EXPECT_EQ(page->CurSub, 1);
    EXPECT_EQ(StoredAnswers(), 0);
    EXPECT_EQ(page->lblAllAndRight->text(), QStringLiteral("正确/答题：0/0"));
}

TEST_F(PageTest, ResumeSurvivesForeignAndMissingProgress) {
    bank.AddMixed(1, 4, 1);
    Open();
    // Answers in a foreign form and for questions no longer in the bank.
    bank.Exec(QStringLiteral("delete from LastOrderSub"));
    bank.Exec(QStringLiteral("insert into LastOrderSub values(1,'true',1)"));
    bank.Exec(QStringLiteral("insert into LastOrderSub values(2,'%1',1)").arg(QString(300, u'Z')));
    bank.Exec(QStringLiteral("insert into LastOrderSub values(999,'A',1)"));
    boxes.setAnswer(BoxAnswer::Yes);
    ASSERT_TRUE(StartSequentialPractice(*page));
    EXPECT_EQ(page->QuestionTotal(), 4);
    EXPECT_EQ(page->CurSub, 3);
    EXPECT_EQ(page->lblAllAndRight->text(), QStringLiteral("正确/答题：0/2"));
    page->CurSub = 1;
    page->ShowQuestion(1);
    EXPECT_EQ(page->lblSubResultMark->text(), QStringLiteral("×"));
    page->btnB->click(); // answering over it works
    EXPECT_EQ(page->Subs[1].MyAnswer, QStringLiteral("对"));
    WaitPauseOver();

    // A missing progress table: sequential practice starts afresh and creates it.
    bank.Exec(QStringLiteral("drop table LastOrderSub"));
    boxes.clear();
    ASSERT_TRUE(StartSequentialPractice(*page));
    EXPECT_TRUE(boxes.boxes().empty()) << "no failure and no question";
    EXPECT_EQ(page->CurSub, 1);
    page->btnB->click();
    EXPECT_EQ(StoredAnswers(), 1);
    WaitPauseOver();
}

TEST_F(PageTest, EmptyBankKeepsThePreviousSet) {
    bank.AddMixed(1, 2, 1);
    Open();
    ASSERT_TRUE(StartRandomPractice(*page));
    EXPECT_EQ(page->pbMainPath->Items(),
              (QStringList{QStringLiteral("【小车类】"), QStringLiteral("随机练习（共计2题）")}));
    const QString shown = Stem();
    TDriverInfo.SubCarTypeID = 2; // a bank without questions
    EXPECT_FALSE(StartRandomPractice(*page));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("没有相关试题，请重新选择！"));
    EXPECT_EQ(boxes.boxes()[0].icon, BoxIcon::Information);
    EXPECT_EQ(page->QuestionTotal(), 2);
    EXPECT_EQ(Stem(), shown);
    EXPECT_FALSE(page->LoadSequentialSet(false));
    EXPECT_EQ(page->QuestionTotal(), 2);
}

TEST_F(PageTest, BadQuestionsShowWithoutHarm) {
    Open();
    TSubs subs(1);
    auto add = [&](int format, const QString& content, const QString& answer, const QString& pic = {},
                   const QString& type = {}) {
        TSub s;
        s.SubID = static_cast<int>(subs.size());
        s.SubSubID = 1;
        s.SubFormatID = format;
        s.SubContent = content;
        s.SubAnswer = answer;
        s.SubContentPic = pic;
        s.SubContentPicType = type;
        if (format == 2 || format == 3) {
            s.AAnswer = StrToCode(QString(3000, u'长'));
            s.BAnswer = QStringLiteral("%%%not-a-code%%%");
            s.CAnswer = StrToCode(QStringLiteral("丙"));
            s.DAnswer = QString();
        }
        subs.push_back(s);
    };
    add(1, QStringLiteral("!!garbage!!"), QStringLiteral("@@"));
    add(0, StrToCode(QStringLiteral("格式0")), StrToCode(QStringLiteral("对")));
    add(7, StrToCode(QStringLiteral("格式7")), StrToCode(QStringLiteral("错")),
        QStringLiteral("nosuchpicture"), QStringLiteral("jpg"));
    add(2, StrToCode(QString(2000, u'题')), StrToCode(QStringLiteral("C")), QStringLiteral("nosuchmovie"),
        QStringLiteral("swf"));
    add(3, StrToCode(QStringLiteral("多选")), StrToCode(QStringLiteral("AC")), QStringLiteral("x"),
        QStringLiteral("xyz"));
    page->Subs = subs;
    page->SubMode = kModeRandom;
    for (int n = 1; n <= 5; ++n) {
        page->CurSub = n;
        page->ShowQuestion(n);
        EXPECT_TRUE(page->pnlSubPic->isHidden()) << "nothing usable to show, question " << n;
        EXPECT_TRUE(Stem().startsWith(QString::number(n) + QStringLiteral("、 "))) << n;
        EXPECT_LE(page->lblQuestion->height(), page->pnlQuestion->height()) << n;
    }
    EXPECT_EQ(page->btnB->text(), QStringLiteral("B"));
    EXPECT_LT(page->lblQuestion->font().pixelSize(), 19) << "very long texts get smaller type";
    // Formats 0 and 7 are answered as judgement questions.
    page->CurSub = 2;
    page->ShowQuestion(2);
    EXPECT_EQ(page->btnB->text(), QStringLiteral("对"));
    page->btnB->click();
    EXPECT_EQ(page->lblSubResultMark->text(), QStringLiteral("√"));
    WaitPauseOver();
    // An undecodable answer never equals a given one.
    page->CurSub = 1;
    page->ShowQuestion(1);
    page->btnC->click();
    EXPECT_EQ(page->lblSubResultMark->text(), QStringLiteral("×"));
    WaitPauseOver();
    // An empty set shows nothing and takes no answer.
    page->ClearQuestionSet();
    EXPECT_FALSE(page->btnB->isEnabled());
    page->btnAClick(page->btnB);
    page->btnOKClick();
    page->btnNextClick();
    EXPECT_TRUE(Stem().isEmpty());
}

// Four options of two lines each, as real banks have them, all fit the question panel: the last
// one is not cut off at its bottom edge.
TEST_F(PageTest, FourLongOptionsFitThePanel) {
    const QString option =
        QStringLiteral("立即开启危险报警闪光灯和示廓灯，逐步降低车速，与前车保持足够的安全距离，"
                       "从最近的出口驶离高速公路，并在确认安全后再继续行驶");
    QStringList options;
    for (const QChar l : {u'A', u'B', u'C', u'D'})
        options << option + l;
    bank.Add(
        {1, 1, 2, QStringLiteral("遇到这种情况，下列做法中哪个是正确的？"), QStringLiteral("A"), options});
    bank.Add(
        {2, 1, 3, QStringLiteral("遇到这种情况，下列做法中哪些是正确的？"), QStringLiteral("AB"), options});
    Open();
    LoadInOrder();
    for (int n = 1; n <= 2; ++n) {
        page->CurSub = n;
        page->ShowQuestion(n);
        const QRect last = page->lblQuestionD->geometry().translated(page->pnlQuestionClient->pos());
        EXPECT_LE(last.bottom() + 1, page->pnlQuestion->height()) << "question " << n;
        EXPECT_GE(page->lblQuestionD->height(),
                  page->lblQuestionD->heightForWidth(page->lblQuestionD->width()))
            << "question " << n;
    }
}

TEST_F(PageTest, MediaComeFromTheSubjectsPackAndAreDeletedAfterShowing) {
    Open();
    TSubs subs(1);
    for (int subject : {1, 3})
        for (const char* media : {"s02.jpg", "a01.swf"}) {
            TSub s;
            s.SubFormatID = 1;
            s.SubSubID = subject;
            s.SubContent = StrToCode(QStringLiteral("看图判断"));
            s.SubAnswer = StrToCode(QStringLiteral("对"));
            s.SubContentPic = QString::fromLatin1(media).section(u'.', 0, 0);
            s.SubContentPicType = QString::fromLatin1(media).section(u'.', 1);
            subs.push_back(s);
        }
    page->Subs = subs;
    const QString cache = QString::fromStdString(kvcache::CacheFolder(true));
    for (int n = 1; n <= 4; ++n) {
        page->CurSub = n;
        page->ShowQuestion(n);
        const bool movie = page->Subs[static_cast<std::size_t>(n)].SubContentPicType == u"swf";
        EXPECT_FALSE(page->pnlSubPic->isHidden()) << n;
        EXPECT_EQ(page->imgSubPic->isHidden(), movie) << n;
        EXPECT_EQ(page->sfSubMovie->isHidden(), !movie) << n;
        if (movie) {
            EXPECT_TRUE(page->sfSubMovie->HasMovie()) << n;
            EXPECT_TRUE(page->sfSubMovie->IsPlaying()) << n;
        } else {
            EXPECT_FALSE(page->imgSubPic->IsEmpty()) << n;
        }
        EXPECT_TRUE(QDir(cache).entryList(QDir::Files).isEmpty()) << "extracted file deleted, question " << n;
        // Text keeps clear of the picture.
        EXPECT_GT(page->lblQuestion->contentsMargins().right(), 200) << n;
    }
    // A question without media stops the movie and hides the box.
    page->Subs[2].SubContentPic.clear();
    page->CurSub = 2;
    page->ShowQuestion(2);
    EXPECT_TRUE(page->pnlSubPic->isHidden());
    EXPECT_FALSE(page->sfSubMovie->IsPlaying());
    EXPECT_EQ(page->lblQuestion->contentsMargins().right(), 0);
}

TEST_F(PageTest, ExamLayoutAndHandedInReview) {
    bank.AddMixed(1, 3, 1);
    Open();
    LoadInOrder();
    int repeat = 0, fresh = 0;
    page->OnRepeatExamClick = [&] { ++repeat; };
    page->OnNewExamClick = [&] { ++fresh; };
    page->SetModeButtons(kModeExam);
    EXPECT_TRUE(page->btnHintResult->isHidden());
    EXPECT_FALSE(page->btnRepeatExam->isHidden());
    EXPECT_EQ(page->btnRepeatExam->text(), QStringLiteral("交卷"));
    EXPECT_TRUE(page->lblRightRate->isHidden());
    EXPECT_EQ(page->ExamState(), TExamState::Running);
    page->btnRepeatExam->click();
    EXPECT_EQ(repeat, 1);
    page->btnRepeatExam->setText(QStringLiteral("重考本卷"));
    page->btnNewExam->show();
    page->btnNewExam->click();
    EXPECT_EQ(fresh, 1);
    EXPECT_EQ(page->ExamState(), TExamState::HandedIn);
    page->ShowQuestion(1);
    EXPECT_FALSE(page->btnB->isEnabled());
    page->SetModeButtons(QStringLiteral("练习"));
    EXPECT_EQ(page->ExamState(), TExamState::Practice);
    page->ShowQuestion(1);
    EXPECT_TRUE(page->btnB->isEnabled());
}

TEST_F(PageTest, PathBarShowsNonEmptyTextsAndRunsItemActions) {
    Open();
    page->SetPathBar({QStringLiteral("【小车类】"), QStringLiteral("章节练习"), QString()});
    EXPECT_EQ(page->pbMainPath->Items().size(), 2);
    int clicked = -1;
    page->pbMainPath->SetItemAction(1, [&] { clicked = 1; });
    QTest::mouseClick(page->pbMainPath, Qt::LeftButton, {}, page->pbMainPath->ItemRect(1).center());
    EXPECT_EQ(clicked, 1);
    page->SetPathBar({QString(), QString(), QString()});
    EXPECT_TRUE(page->pbMainPath->Items().isEmpty());
}

} // namespace

// Controls added by different features must not land on one another in any layout: a learner could
// neither read nor click the one underneath.
TEST_F(PageTest, NoTwoControlsOfTheUpperPanelOverlap) {
    bank.AddMixed(1, 3, 1);
    Open();
    LoadInOrder();
    const auto check = [&](const char* layout) {
        SCOPED_TRACE(layout);
        std::vector<QAbstractButton*> shown;
        for (QAbstractButton* b : page->pnlMain1->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            if (b->isVisible()) shown.push_back(b);
        ASSERT_GE(shown.size(), 4U);
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << shown[i]->objectName().toStdString() << " overlaps "
                    << shown[j]->objectName().toStdString();
    };
    page->ShowQuestion(1);
    check("practice");
    page->btnHintResult->click();
    check("practice, answer shown");
    page->SetModeButtons(kModeExam);
    page->ShowQuestion(1);
    check("exam");
}
