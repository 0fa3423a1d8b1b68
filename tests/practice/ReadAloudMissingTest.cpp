// The question page where the speech synthesiser is not installed: the page works, the 朗读
// button is disabled and says why. A program of its own: the synthesiser is loaded once a run.
#include "MessageBox.h"
#include "PracticeFixture.h"
#include "ReadAloud.h"
#include "SpeechEngine.h"
#include "uProc.h"
#include "uQuestionPage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ReadAloudMissingTest, ButtonDisabledWithTheReasonAndThePageWorks) {
    SetSpeechLibraryForTests("libkv-no-such-speech.so.1");
    QTemporaryDir learner;
    qputenv("KARVELLO_DATA_DIR", QFile::encodeName(learner.path()));
    TDriverInfo.SubSubID = 1;
    TDriverInfo.SubCarTypeID = 1;
    TDriverInfo.SubAreaID = 1;
    RecordingBoxes boxes;
    FixtureBank bank;
    bank.Chapter(1);
    bank.AddMixed(1, 2, 1);
    auto dm = bank.OpenDataModule();
    TQuestionPage page;
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.SubMode = kModeChapter;
    ASSERT_TRUE(page.LoadPracticeSet(QStringLiteral(" "), 1));
    TReadAloud* reader = page.ReadAloud();
    QTRY_VERIFY(!reader->btnReadAloud->isEnabled());
    EXPECT_TRUE(reader->btnReadAloud->toolTip().startsWith(QStringLiteral("不能朗读：")));
    EXPECT_TRUE(reader->btnReadAloud->toolTip().contains(QStringLiteral("libespeak-ng1")));
    QKeyEvent e(QEvent::KeyRelease, Qt::Key_L, Qt::NoModifier);
    QApplication::sendEvent(&page, &e);
    EXPECT_FALSE(reader->Reading());
    // Answering and moving go on as ever.
    page.btnB->click();
    QTRY_COMPARE(page.CurSub, 2);
    EXPECT_TRUE(boxes.boxes().empty());
    qunsetenv("KARVELLO_DATA_DIR");
}

} // namespace
