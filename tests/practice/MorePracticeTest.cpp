// The page of topic drills, starred questions and search in the main window: its menu entry below
// the others, a tag tile practised like a chapter, a bank without tags, the star of the question
// page (button and Ctrl+D) and the starred list, and a search result shown with its answer.
#include "MessageBox.h"
#include "PracticeFixture.h"
#include "ProgramFolder.h"
#include "TestFiles.h"
#include "uListTiles.h"
#include "uMain.h"
#include "uMorePractice.h"
#include "uPathBar.h"
#include "uQuestionPage.h"
#include "uSubGrid.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class MorePractice : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        bank.Chapter(1);
        bank.Chapter(2);
    }
    void Start() {
        dm = bank.OpenDataModule();
        frm = std::make_unique<TfrmMain>();
        frm->show();
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
        frm->tb2f->click();
        ASSERT_TRUE(frm->morePracticePage);
    }
    void TearDown() override {
        frm.reset();
        dm.reset();
        ProgramFolderTest::TearDown();
    }
    TMorePracticePage& more() { return *frm->morePracticePage; }
    TQuestionPage& page() { return *frm->questionPage; }
    static void ClickLabel(QLabel* l) { QTest::mouseClick(l, Qt::LeftButton, {}, l->rect().center()); }

    RecordingBoxes boxes{BoxAnswer::Yes};
    std::unique_ptr<TdmMain> dm;
    std::unique_ptr<TfrmMain> frm;
};

TEST_F(MorePractice, TheEntryStandsBelowTheOthersOnTheirPitch) {
    Start();
    const std::vector<TMenuButton*> buttons = frm->MenuButtons();
    ASSERT_GE(buttons.size(), 13u);
    EXPECT_EQ(buttons[12], frm->tb2f);
    EXPECT_EQ(buttons[11], frm->tb2e); // 智能练习, before it
    for (std::size_t i = 1; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->y() - buttons[i - 1]->y(), 40) << i;
    const QRect inBar(buttons.back()->mapTo(frm.get(), QPoint(0, 0)), buttons.back()->size());
    EXPECT_TRUE(frm->rect().contains(inBar));
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsMorePractice);
}

TEST_F(MorePractice, ATagTileIsPractisedLikeAChapter) {
    bank.Add({.id = 101,
              .chapter = 1,
              .stem = QStringLiteral("速度题一"),
              .answer = QStringLiteral("对"),
              .tags = QStringLiteral("速度")});
    bank.Add({.id = 102,
              .chapter = 2,
              .stem = QStringLiteral("两个分类的题"),
              .answer = QStringLiteral("错"),
              .tags = QStringLiteral("速度、高速公路")});
    bank.Add({.id = 103, .chapter = 2, .stem = QStringLiteral("没有分类"), .answer = QStringLiteral("对")});
    Start();
    ASSERT_EQ(more().topicTiles->ListTiles.size(), 2u);
    EXPECT_EQ(more().topicTiles->ListTiles[0].Label->text(), QStringLiteral("速度（2题）"));
    EXPECT_EQ(more().topicTiles->ListTiles[1].Label->text(), QStringLiteral("高速公路（1题）"));
    ClickLabel(more().topicTiles->ListTiles[0].Label);
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsSubList);
    EXPECT_EQ(page().QuestionTotal(), 2);
    EXPECT_EQ(page().PathTexts.value(1), QStringLiteral("专项练习"));
    EXPECT_EQ(page().PathTexts.value(2), QStringLiteral("速度（共计2题）"));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MorePractice, ABankWithoutTagsSaysSo) {
    bank.AddMixed(1, 3, 100);
    bank.Exec(QStringLiteral("drop table SubTag"));
    bank.Exec(QStringLiteral("drop table SubTagName"));
    Start();
    EXPECT_TRUE(more().topicTiles->ListTiles.empty());
    EXPECT_EQ(more().lblTopicsNote->text(), QStringLiteral("本题库没有专项分类，请用章节练习或搜索。"));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MorePractice, StarsFromTheQuestionPageAndPractisesThem) {
    bank.AddMixed(1, 3, 100);
    bank.AddMixed(2, 3, 200);
    Start();
    EXPECT_TRUE(more().starTiles->ListTiles.empty());
    frm->tb1d->click(); // random practice of the whole bank
    ASSERT_EQ(page().QuestionTotal(), 6);
    QPushButton* star = page().btnStar;
    ASSERT_TRUE(star && star->isVisible() && star->isEnabled());
    EXPECT_EQ(star->accessibleName(), QStringLiteral("收藏本题（Ctrl+D）"));
    const int first = page().Subs[1].SubID;
    star->click();
    EXPECT_TRUE(star->isChecked());
    EXPECT_EQ(star->accessibleName(), QStringLiteral("取消收藏本题（Ctrl+D）"));
    page().btnNextClick();
    EXPECT_FALSE(star->isChecked()); // the next question is not starred
    const int second = page().Subs[2].SubID;
    QTest::keyClick(static_cast<QWidget*>(page().sgSubList), Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(star->isChecked());
    QTest::keyClick(static_cast<QWidget*>(page().sgSubList), Qt::Key_D, Qt::ControlModifier);
    EXPECT_FALSE(star->isChecked());
    QTest::keyClick(static_cast<QWidget*>(page().sgSubList), Qt::Key_D, Qt::ControlModifier);

    frm->tb2f->click();
    more().pcMore->setCurrentWidget(more().tsStars);
    QTRY_VERIFY(more().starTiles->isVisible());
    const int chapters = (first / 100 == second / 100) ? 1 : 2;
    ASSERT_EQ(static_cast<int>(more().starTiles->ListTiles.size()), 1 + chapters);
    EXPECT_EQ(more().starTiles->ListTiles[0].Label->text(), QStringLiteral("全部收藏（2题）"));
    more().starTiles->ListTileClick(more().starTiles->ListTiles[0].Label);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsSubList);
    ASSERT_EQ(page().QuestionTotal(), 2);
    EXPECT_TRUE(page().btnStar->isChecked());
    // The second item of the path bar leads back to the page.
    EXPECT_EQ(page().PathTexts.value(1), QStringLiteral("收藏"));
}

TEST_F(MorePractice, AFoundQuestionIsShownWithItsAnswer) {
    bank.Add(
        {.id = 101, .chapter = 1, .stem = QStringLiteral("实习期是12个月"), .answer = QStringLiteral("对")});
    bank.Add({.id = 102,
              .chapter = 2,
              .stem = QStringLiteral("高速公路最低车速"),
              .answer = QStringLiteral("错")});
    bank.Add({.id = 103,
              .chapter = 2,
              .format = 2,
              .stem = QStringLiteral("下列哪个正确？"),
              .answer = QStringLiteral("B"),
              .options = {QStringLiteral("甲"), QStringLiteral("实习期内不得上高速"), QStringLiteral("丙"),
                          QStringLiteral("丁")}});
    Start();
    more().pcMore->setCurrentWidget(more().tsSearch);
    more().edSearch->insert(QStringLiteral("实"));
    more().edSearch->insert(QStringLiteral("习"));
    ASSERT_EQ(more().lbSearchResults->count(), 2);
    EXPECT_EQ(more().lbSearchResults->item(0)->text(), QStringLiteral("实习期是12个月　——1.第1章"));
    EXPECT_EQ(more().lblSearchCount->text(), QStringLiteral("找到 2 题。"));
    more().edSearch->insert(QStringLiteral("期内"));
    ASSERT_EQ(more().lbSearchResults->count(), 1);
    more().edSearch->setText(QStringLiteral("没有的字"));
    EXPECT_EQ(more().lbSearchResults->count(), 0);
    EXPECT_EQ(more().lblSearchCount->text(), QStringLiteral("没有找到含有这些文字的试题。"));
    more().edSearch->setText(QStringLiteral("实习"));
    // From the box to the list by the keyboard, and Enter on the second result.
    more().edSearch->setFocus();
    QTest::keyClick(more().edSearch, Qt::Key_Down);
    EXPECT_EQ(more().lbSearchResults->currentRow(), 0);
    QTest::keyClick(more().lbSearchResults, Qt::Key_Down);
    QTest::keyClick(more().lbSearchResults, Qt::Key_Return);
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsSubList);
    ASSERT_EQ(page().QuestionTotal(), 2);
    EXPECT_EQ(page().Subs[static_cast<std::size_t>(page().CurSub)].SubID, 103);
    EXPECT_EQ(page().btnHintResult->text(), kCaptionHideAnswer);
    EXPECT_EQ(page().pcSub->currentWidget(), page().tsAnalyse);
}

} // namespace
