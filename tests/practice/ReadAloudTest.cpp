// The question read aloud on the page (a null sound device): what is read, what starts and stops
// it, the key and its place behind the answer keys, the exam switch, the explanation, the options
// kept in the settings file.
#include "ReadAloud.h"
#include "AnswerKeys.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "PracticeFixture.h"
#include "Settings.h"
#include "uProc.h"
#include "uQuestionPage.h"
#include "uSubGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ReadAloudTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(learner.isValid());
        qputenv("KARVELLO_DATA_DIR", QFile::encodeName(learner.path()));
        qputenv("KARVELLO_AUDIO_DEVICE", "null");
        TDriverInfo.SubSubID = 1;
        TDriverInfo.SubCarTypeID = 1;
        TDriverInfo.SubAreaID = 1;
        AnswerKeys = TAnswerKeys{};
        bank.Chapter(1);
        bank.AddMixed(1, 3, 1); // 1 judgement 对, 2 single B (6个月 … 18个月), 3 multiple AC
    }
    void TearDown() override {
        page.reset();
        qunsetenv("KARVELLO_DATA_DIR");
        qunsetenv("KARVELLO_AUDIO_DEVICE");
    }
    void Open() {
        dm = bank.OpenDataModule();
        page = std::make_unique<TQuestionPage>();
        page->resize(838, 644);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        page->SubMode = kModeChapter;
        ASSERT_TRUE(page->LoadPracticeSet(QStringLiteral(" "), 1));
        reader = page->ReadAloud();
        // The synthesiser is ready once the page has been shown.
        QTRY_VERIFY(reader->btnReadAloud->isEnabled());
    }
    void Release(int qtKey) {
        QKeyEvent e(QEvent::KeyRelease, qtKey, Qt::NoModifier);
        QApplication::sendEvent(page->sgSubList, &e);
    }

    QTemporaryDir learner;
    RecordingBoxes boxes;
    FixtureBank bank;
    std::unique_ptr<TdmMain> dm;
    std::unique_ptr<TQuestionPage> page;
    TReadAloud* reader = nullptr;
};

TEST_F(ReadAloudTest, PressReadsStemAndOptionsPressAgainOrMoveStops) {
    Open();
    EXPECT_EQ(reader->btnReadAloud->text(), QStringLiteral("朗读"));
    EXPECT_TRUE(reader->btnReadAloud->accessibleName().contains(u'L'));
    EXPECT_TRUE(reader->btnReadAloud->toolTip().contains(QStringLiteral("L 键")));
    // Judgement: the stem only, not 对/错.
    reader->btnReadAloud->click();
    EXPECT_TRUE(reader->Reading());
    EXPECT_EQ(reader->btnReadAloud->text(), QStringLiteral("停止"));
    EXPECT_EQ(reader->LastText(), QStringLiteral("第一题。判断题一：驾驶机动车应当遵守交通信号。"));
    reader->btnReadAloud->click();
    EXPECT_FALSE(reader->Reading());
    EXPECT_EQ(reader->btnReadAloud->text(), QStringLiteral("朗读"));

    // Single choice: stem and options with their numbers worded, never the answer.
    page->btnNextClick();
    reader->btnReadAloud->click();
    EXPECT_EQ(reader->LastText(), QStringLiteral("第二题。单选题二：实习期是多长时间？选项A，六个月。"
                                                 "选项B，十二个月。选项C，十六个月。选项D，十八个月。"));
    EXPECT_FALSE(reader->LastText().contains(QStringLiteral("正确答案")));
    // A move ends it at once.
    page->btnNextClick();
    EXPECT_FALSE(reader->Reading());
    EXPECT_EQ(reader->btnReadAloud->text(), QStringLiteral("朗读"));
    // So does the page going out of sight.
    reader->btnReadAloud->click();
    ASSERT_TRUE(reader->Reading());
    page->hide();
    EXPECT_FALSE(reader->Reading());
}

TEST_F(ReadAloudTest, ReadingEndsByItselfAndSurvivesTheMarkingPause) {
    Open();
    reader->btnReadAloud->click();
    ASSERT_TRUE(reader->Reading());
    // A wrong answer: the pause after it leaves the reading going.
    page->btnC->click();
    ASSERT_TRUE(page->Pausing());
    QTRY_VERIFY(!page->Pausing());
    EXPECT_TRUE(reader->Reading());
    // The null device keeps to the pace of speech, and the reading ends by itself.
    QTRY_VERIFY_WITH_TIMEOUT(!reader->Reading(), 20000);
    EXPECT_EQ(reader->btnReadAloud->text(), QStringLiteral("朗读"));
}

TEST_F(ReadAloudTest, AutoReadReadsEachNewQuestionAndIsKept) {
    Open();
    reader->cbAutoRead->setChecked(true);
    EXPECT_EQ(
        IniFile(SettingsFilePath()).ReadInteger(QStringLiteral("Speech"), QStringLiteral("AutoRead"), 0), 1);
    EXPECT_TRUE(reader->Reading()) << "ticking it reads the question shown";
    page->btnNextClick();
    EXPECT_TRUE(reader->Reading());
    EXPECT_TRUE(reader->LastText().startsWith(QStringLiteral("第二题")));
    // A right answer moves on after the pause, and the next question is read.
    page->btnB->click();
    QTRY_COMPARE(page->CurSub, 3);
    EXPECT_TRUE(reader->LastText().startsWith(QStringLiteral("第三题")));
    EXPECT_TRUE(reader->Reading());

    // Out of sight and back: the question on the page is read as it appears again.
    page->hide();
    EXPECT_FALSE(reader->Reading());
    page->show();
    EXPECT_TRUE(reader->Reading());

    // A page made afterwards reads the option back from the settings file.
    page.reset();
    TQuestionPage again;
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_TRUE(again.ReadAloud()->cbAutoRead->isChecked());
}

TEST_F(ReadAloudTest, KeyReadsAndAnswerKeysComeFirst) {
    Open();
    Release(Qt::Key_L);
    EXPECT_TRUE(reader->Reading());
    Release(Qt::Key_L);
    EXPECT_FALSE(reader->Reading());
    EXPECT_TRUE(page->Subs[1].MyAnswer.isEmpty()) << "the read key answers nothing";
    // The answer keys keep their rules (the configured Right key on keypad 4), reading or not.
    AnswerKeys.KeyRight = 4;
    Release(Qt::Key_L);
    ASSERT_TRUE(reader->Reading());
    QKeyEvent keypad4(QEvent::KeyRelease, Qt::Key_4, Qt::KeypadModifier);
    QApplication::sendEvent(page->sgSubList, &keypad4);
    EXPECT_EQ(page->Subs[1].MyAnswer, QStringLiteral("对"));
}

TEST_F(ReadAloudTest, ExamSwitchAndExplanation) {
    Open();
    page->SetModeButtons(kModeExam);
    page->ShowQuestion(1);
    ASSERT_EQ(page->ExamState(), TExamState::Running);
    EXPECT_TRUE(reader->btnReadAloud->isEnabled()) << "reading in exams is on by default";
    reader->btnReadAloud->click();
    ASSERT_TRUE(reader->Reading());
    // Turned off in the exam: the reading ends, the button says why.
    reader->cbReadInExam->setChecked(false);
    EXPECT_FALSE(reader->Reading());
    EXPECT_FALSE(reader->btnReadAloud->isEnabled());
    EXPECT_TRUE(reader->btnReadAloud->toolTip().contains(QStringLiteral("考试时朗读已关闭")));
    EXPECT_EQ(IniFile(SettingsFilePath()).ReadInteger(QStringLiteral("Speech"), QStringLiteral("InExam"), 1),
              0);
    Release(Qt::Key_L);
    EXPECT_FALSE(reader->Reading());
    // Practice reads again.
    page->SetModeButtons(kLayoutPractice);
    EXPECT_TRUE(reader->btnReadAloud->isEnabled());

    // The explanation, once it is offered, has a button of its own.
    page->Subs[1].SubAnalyse = QStringLiteral("遇到红灯应停车，闯红灯扣6分。");
    page->btnHintResultClick();
    page->pcSub->setCurrentWidget(page->tsAnalyse);
    ASSERT_TRUE(reader->btnReadAnalyse->isVisible());
    reader->btnReadAnalyse->click();
    EXPECT_TRUE(reader->Reading());
    EXPECT_EQ(reader->LastText(), QStringLiteral("第一题解析。遇到红灯应停车，闯红灯扣六分。"));
    reader->btnReadAnalyse->click();
    EXPECT_FALSE(reader->Reading());
}

} // namespace
