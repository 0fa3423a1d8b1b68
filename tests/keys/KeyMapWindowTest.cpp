// The key map in the main window: read from Configure.ini when the window is made, and answering
// through the keypad in practice, also in a burst during the marking pause.
#include "AnswerKeys.h"
#include "MessageBox.h"
#include "PracticeFixture.h"
#include "ProgramFolder.h"
#include "TestFiles.h"
#include "uMain.h"
#include "uQuestionPage.h"
#include "uSubGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class KeyMapWindow : public ::testing::Test {
protected:
    void Make(const QByteArray& keyboard) {
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        SetProgramFolderOverride(bank.folder());
        testfiles::WriteConfigureIni(
            bank.folder(), "[DriverInfo]\r\nSubSubID=1\r\nSubCarTypeID=1\r\nSubAreaID=1\r\n" + keyboard);
        bank.Chapter(1);
        dm = bank.OpenDataModule();
        frm = std::make_unique<TfrmMain>();
        frm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    }
    void TearDown() override {
        frm.reset();
        SetProgramFolderOverride(QString());
        AnswerKeys = TAnswerKeys{};
    }
    TQuestionPage& page() { return *frm->questionPage; }
    void StartSequential() {
        frm->tb1c->click();
        ASSERT_EQ(frm->pcMain->currentWidget(), frm->tsSubList);
    }
    // A release as the window system gives it: keypad digits carry the keypad modifier.
    void Release(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyRelease, qtKey, mods);
        QApplication::sendEvent(page().sgSubList, &e);
    }
    void WaitPauseOver() { QTRY_VERIFY(!page().Pausing()); }

    QTemporaryDir temp;
    RecordingBoxes boxes{BoxAnswer::No};
    FixtureBank bank;
    std::unique_ptr<TdmMain> dm;
    std::unique_ptr<TfrmMain> frm;
};

const QByteArray kDefaults =
    "[Keyboard]\r\nA=7\r\nB=8\r\nC=9\r\nD=5\r\nRight=4\r\nWrong=6\r\nLast=0\r\nNext=1\r\n";

} // namespace

TEST_F(KeyMapWindow, CreationReadsTheMap) {
    Make("[Keyboard]\r\nA=3\r\nB=x\r\nC=10\r\nD=99999999999\r\nNext=1\r\n");
    EXPECT_EQ(AnswerKeys, (TAnswerKeys{3, -1, 10, -1, -1, -1, -1, 1}));
}

TEST_F(KeyMapWindow, WithoutTheSectionOnlyTheFixedKeysWork) {
    bank.Add({1,
              1,
              2,
              QStringLiteral("单选1"),
              QStringLiteral("B"),
              {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")}});
    bank.Add({2, 1, 1, QStringLiteral("判断2"), QStringLiteral("对")});
    Make(QByteArray());
    EXPECT_EQ(AnswerKeys, TAnswerKeys{});
    StartSequential();
    Release(Qt::Key_8, Qt::KeypadModifier);
    Release(Qt::Key_PageDown);
    EXPECT_EQ(page().CurSub, 1);
    EXPECT_TRUE(page().Subs[1].MyAnswer.isEmpty());
    Release(Qt::Key_B);
    EXPECT_EQ(page().Subs[1].MyAnswer, QStringLiteral("B"));
}

TEST_F(KeyMapWindow, KeypadDigitsAnswerOnlyAsKeypadKeys) {
    bank.Add({1,
              1,
              2,
              QStringLiteral("单选1"),
              QStringLiteral("B"),
              {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")}});
    bank.Add({2, 1, 1, QStringLiteral("判断2"), QStringLiteral("对")});
    bank.Add({3, 1, 1, QStringLiteral("判断3"), QStringLiteral("错")});
    Make(kDefaults);
    StartSequential();
    page().cbToNextSub->setChecked(false);

    // The digit row of the main keyboard, and the keypad with Num Lock off (Home, Up, PgUp, Clear,
    // ... with the keypad modifier), answer nothing.
    Release(Qt::Key_8);
    Release(Qt::Key_7);
    for (int k : {Qt::Key_Home, Qt::Key_Clear, Qt::Key_End, Qt::Key_Insert})
        Release(k, Qt::KeypadModifier);
    EXPECT_TRUE(page().Subs[1].MyAnswer.isEmpty());
    EXPECT_EQ(page().CurSub, 1);

    // Keypad 8 answers B on a choice question; on a judgement question it does nothing.
    Release(Qt::Key_8, Qt::KeypadModifier);
    EXPECT_EQ(page().Subs[1].MyAnswer, QStringLiteral("B"));
    WaitPauseOver();
    Release(Qt::Key_PageDown);
    ASSERT_EQ(page().CurSub, 2);
    Release(Qt::Key_8, Qt::KeypadModifier);
    EXPECT_TRUE(page().Subs[2].MyAnswer.isEmpty());
    Release(Qt::Key_4, Qt::KeypadModifier);
    EXPECT_EQ(page().Subs[2].MyAnswer, QStringLiteral("对"));
    WaitPauseOver();
    Release(Qt::Key_PageDown);
    Release(Qt::Key_6, Qt::KeypadModifier);
    EXPECT_EQ(page().Subs[3].MyAnswer, QStringLiteral("错"));
    WaitPauseOver();
    Release(Qt::Key_PageUp);
    EXPECT_EQ(page().CurSub, 2);
}

TEST_F(KeyMapWindow, KeypadBurstDuringThePauseIsHeldAndHandedOn) {
    for (int i = 1; i <= 6; ++i)
        bank.Add(
            {i, 1, 1, QStringLiteral("判断%1").arg(i), i % 2 ? QStringLiteral("对") : QStringLiteral("错")});
    Make(kDefaults);
    StartSequential();
    // 对 on 1, then while the pause runs: 错 for 2, 对 for 3 (mapped keys), and a keypad key with
    // Num Lock off that must stay without effect.
    Release(Qt::Key_4, Qt::KeypadModifier);
    ASSERT_TRUE(page().Pausing());
    Release(Qt::Key_6, Qt::KeypadModifier);
    Release(Qt::Key_4, Qt::KeypadModifier);
    Release(Qt::Key_Home, Qt::KeypadModifier);
    EXPECT_TRUE(page().Subs[2].MyAnswer.isEmpty()) << "held during the pause";
    QTRY_COMPARE_WITH_TIMEOUT(page().CurSub, 4, 5000);
    WaitPauseOver();
    EXPECT_EQ(page().Subs[1].MyAnswer, QStringLiteral("对"));
    EXPECT_EQ(page().Subs[2].MyAnswer, QStringLiteral("错"));
    EXPECT_EQ(page().Subs[3].MyAnswer, QStringLiteral("对"));
    EXPECT_TRUE(page().Subs[4].MyAnswer.isEmpty());
    Release(Qt::Key_PageUp);
    Release(Qt::Key_PageUp);
    EXPECT_EQ(page().CurSub, 2);
}

TEST_F(KeyMapWindow, KeypadAnswersInAnExamToo) {
    bank.Add({1, 1, 1, QStringLiteral("判断1"), QStringLiteral("对")});
    bank.Add({2,
              1,
              2,
              QStringLiteral("单选2"),
              QStringLiteral("D"),
              {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")}});
    Make(kDefaults);
    StartSequential();
    // The page as a running exam shows it: answers stored unseen, no move on.
    page().SetModeButtons(QStringLiteral("模拟考试"));
    page().cbToNextSub->setChecked(false);
    page().cbSoundHint->setChecked(false);
    ASSERT_EQ(page().ExamState(), TExamState::Running);
    Release(Qt::Key_4, Qt::KeypadModifier);
    EXPECT_EQ(page().Subs[1].MyAnswer, QStringLiteral("对"));
    WaitPauseOver();
    EXPECT_EQ(page().CurSub, 1);
    Release(Qt::Key_PageDown);
    Release(Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(page().Subs[2].MyAnswer, QStringLiteral("D"));
    WaitPauseOver();
}
