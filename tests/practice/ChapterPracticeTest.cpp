// Chapter practice on the main window: one row tile per chapter of the selected bank, a click on a
// tile practises that chapter in order under its cut title, the path bar leads back to the list.
#include "MessageBox.h"
#include "Panel.h"
#include "PictureBox.h"
#include "PracticeFixture.h"
#include "ProgramFolder.h"
#include "TestFiles.h"
#include "uListTiles.h"
#include "uMain.h"
#include "uPathBar.h"
#include "uQuestionPage.h"
#include "uSubGrid.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

class ChapterPractice : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        SetProgramFolderOverride(bank.folder());
        // 货车类 in GBK.
        testfiles::WriteConfigureIni(
            bank.folder(), "[DriverInfo]\r\nSubSubID=1\r\nSubCarTypeID=2\r\nSubAreaID=1\r\nSubCarTypeName="
                           "\xBB\xF5\xB3\xB5\xC0\xE0\r\n");
    }
    void TearDown() override {
        frm.reset();
        SetProgramFolderOverride(QString());
    }
    void AddChapter(int id, const QString& mark, const QString& name, const QString& desc, int carType = 2,
                    int area = -1) {
        bank.Exec(QStringLiteral("insert into Chapter(ChapterID,ChapterMark,ChapterName,ChapterDesc) "
                                 "values(%1,'%2','%3','%4')")
                      .arg(id)
                      .arg(mark, name, desc));
        bank.Exec(QStringLiteral("insert into ExamInfo(ChapterID,SubjectID,CarTypeSubID,AreaSubID,"
                                 "JudgeFactCount,OneFactCount,MoreFactCount) values(%1,1,%2,%3,%4,2,1)")
                      .arg(id)
                      .arg(carType)
                      .arg(area)
                      .arg(id % 7));
    }
    void Open() {
        dm = bank.OpenDataModule();
        frm = std::make_unique<TfrmMain>();
        frm->show();
    }
    TListPage& list() { return *frm->listPage; }
    TQuestionPage& page() { return *frm->questionPage; }
    QStringList Captions() {
        QStringList out;
        for (const TDirectoryList& t : list().ListTiles)
            out << t.Label->text();
        return out;
    }
    TPictureBox* TileImage(int i) {
        return list().TileArea()->findChild<TPictureBox*>(QStringLiteral("ListImg%1").arg(i));
    }
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QTemporaryDir temp;
    RecordingBoxes boxes{BoxAnswer::Yes};
    FixtureBank bank;
    std::unique_ptr<TdmMain> dm;
    std::unique_ptr<TfrmMain> frm;
};

TEST_F(ChapterPractice, OneTilePerChapterOfTheBankInChapterOrder) {
    AddChapter(3, QStringLiteral("三"), QStringLiteral("安全行车"), QStringLiteral("文明驾驶"));
    AddChapter(1, QStringLiteral("一"), QStringLiteral("法律法规"), QStringLiteral("规章"));
    AddChapter(2, QStringLiteral("二"), QStringLiteral("小车专用"), QStringLiteral("不属本库"), 1);
    AddChapter(9, QStringLiteral("地"), QStringLiteral("地方法规"), QStringLiteral("本地"), -1, 1);
    Open();
    frm->tb1b->click();
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsList);
    EXPECT_EQ(page().SubMode, QStringLiteral("章节练习"));
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("一.法律法规：规章(4题)"),
                                       QStringLiteral("三.安全行车：文明驾驶(6题)"),
                                       QStringLiteral("地.地方法规：本地(5题)")}));
    ASSERT_EQ(list().ListTiles.size(), 3u);
    EXPECT_EQ(list().ListTiles[1].Image->property("Tag").toInt(), 3);
    EXPECT_EQ(list().ListTiles[1].Label->property("Hint").toString(),
              QStringLiteral("章节练习：三.安全行车：文明驾驶(6题)"));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ChapterPractice, AClickPractisesTheChapterInOrderUnderItsCutTitle) {
    // Name and description together 40 characters; the mark holds a period.
    AddChapter(4, QStringLiteral("4.1"), QStringLiteral("机动车驾驶操作相关基础知识与仪表"),
               QStringLiteral("驾驶操作与仪表信号灯安全装置使用方法大全"));
    AddChapter(5, QStringLiteral("5"), QStringLiteral("其他"), QString());
    bank.AddMixed(4, 3, 300);
    bank.AddMixed(4, 2, 100); // lower ids come first
    bank.Add({105, 4, 1, QStringLiteral("多余题"), QStringLiteral("对"), {}, {}, true});
    bank.AddMixed(5, 2, 50);
    Open();
    frm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    frm->tb1b->click();
    QTest::mouseClick(TileImage(0), Qt::LeftButton);

    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsSubList);
    ASSERT_EQ(page().QuestionTotal(), 5);
    std::vector<int> ids;
    for (int i = 1; i <= page().QuestionTotal(); ++i)
        ids.push_back(page().Subs[static_cast<std::size_t>(i)].SubID);
    EXPECT_EQ(ids, (std::vector<int>{100, 101, 300, 301, 302}));
    EXPECT_EQ(page().CurSub, 1);
    const QString title =
        QStringLiteral("1.机动车驾驶操作相关基础知识与仪表：驾驶操作与仪表信号灯安全装置使用...");
    EXPECT_EQ(page().pbMainPath->Items(),
              (QStringList{QStringLiteral("【货车类】"), QStringLiteral("章节练习"),
                           title + QStringLiteral("（共计5题）")}));
    EXPECT_EQ(page().SubMode, QStringLiteral("章节练习"));
    EXPECT_EQ(QApplication::focusWidget(), page().sgSubList);

    // The second item of the path bar reopens the chapter list.
    const QRect second = page().pbMainPath->ItemRect(1);
    ASSERT_FALSE(second.isEmpty());
    QTest::mouseClick(page().pbMainPath, Qt::LeftButton, {}, second.center());
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsList);
    EXPECT_FALSE(frm->tb1b->isTransparent());
    EXPECT_EQ(list().ListTiles.size(), 2u);
    // The first item does nothing.
    QTest::mouseClick(TileImage(1), Qt::LeftButton);
    ASSERT_EQ(frm->pcMain->currentWidget(), frm->tsSubList);
    EXPECT_EQ(page().pbMainPath->Items().value(2), QStringLiteral("其他：（共计2题）"));
    QTest::mouseClick(page().pbMainPath, Qt::LeftButton, {}, page().pbMainPath->ItemRect(0).center());
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsSubList);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ChapterPractice, AChapterWithoutQuestionsToPractiseKeepsTheList) {
    AddChapter(1, QStringLiteral("1"), QStringLiteral("有题"), QString());
    AddChapter(2, QStringLiteral("2"), QStringLiteral("全是多余题"), QString());
    AddChapter(3, QStringLiteral("3"), QStringLiteral("没有题"), QString());
    bank.AddMixed(1, 4, 10);
    bank.Add({20, 2, 1, QStringLiteral("多余一"), QStringLiteral("对"), {}, {}, true});
    bank.Add({21, 2, 1, QStringLiteral("多余二"), QStringLiteral("错"), {}, {}, true});
    Open();
    frm->tb1b->click();
    QTest::mouseClick(TileImage(0), Qt::LeftButton);
    ASSERT_EQ(page().QuestionTotal(), 4);
    frm->tb1b->click();
    for (int tile : {1, 2}) {
        boxes.clear();
        QTest::mouseClick(TileImage(tile), Qt::LeftButton);
        ASSERT_EQ(boxes.boxes().size(), 1u) << tile;
        EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("没有相关试题，请重新选择！"));
        EXPECT_EQ(boxes.boxes()[0].icon, BoxIcon::Information);
        EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsList);
        EXPECT_EQ(list().ListTiles.size(), 3u);
        EXPECT_EQ(page().QuestionTotal(), 4) << "the previous set stays";
    }
}

TEST_F(ChapterPractice, ABankWithoutChaptersSaysSoAndAFailingQueryChangesNothing) {
    // No ExamInfo rows at all.
    bank.Exec(QStringLiteral("insert into Chapter(ChapterID,ChapterMark,ChapterName,ChapterDesc) "
                             "values(1,'1','别的车型','')"));
    bank.AddMixed(1, 4, 10);
    Open();
    frm->tb1b->click();
    EXPECT_EQ(frm->pcMain->currentWidget(), frm->tsMainPage) << "no blank page: the previous one stays";
    EXPECT_TRUE(list().ListTiles.empty());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("没有相关试题，请重新选择！"));
    EXPECT_EQ(boxes.boxes()[0].icon, BoxIcon::Information);
    // Rows of another vehicle class only.
    bank.Exec(
        QStringLiteral("insert into ExamInfo(ChapterID,SubjectID,CarTypeSubID,AreaSubID,JudgeFactCount) "
                       "values(1,1,1,-1,4)"));
    frm->tb1b->click();
    EXPECT_TRUE(list().ListTiles.empty());
    EXPECT_EQ(boxes.boxes().size(), 2u);
    boxes.clear();

    // Another class: one tile. Then the chapter table goes: the list keeps its tile, no message.
    bank.Exec(QStringLiteral("update ExamInfo set CarTypeSubID=2"));
    frm->tb1b->click();
    ASSERT_EQ(list().ListTiles.size(), 1u);
    bank.Exec(QStringLiteral("drop table ExamInfo"));
    frm->tb1b->click();
    EXPECT_EQ(list().ListTiles.size(), 1u);
    EXPECT_EQ(Captions(), QStringList{QStringLiteral("1.别的车型：(4题)")});
    EXPECT_TRUE(boxes.boxes().empty());
}

// 1, 13, 14 and 60 chapters: rows 45 pixels high up to 13, 40 from 14; a list longer than the
// page scrolls so that its last tile can be reached.
TEST_F(ChapterPractice, TileRowsFollowTheChapterCount) {
    Open();
    int made = 0;
    for (int n : {1, 13, 14, 60}) {
        SCOPED_TRACE(n);
        for (; made < n; ++made)
            AddChapter(made + 1, QString::number(made + 1), QStringLiteral("第%1章").arg(made + 1),
                       QStringLiteral("说明"));
        frm->tb1e->click();
        frm->tb1b->click();
        QCoreApplication::sendPostedEvents(); // the scroll area lays itself out
        Settle();
        ASSERT_EQ(list().ListTiles.size(), static_cast<std::size_t>(n));
        const int h = n >= 14 ? 40 : 45;
        QScrollBar* bar = list().ScrollArea()->verticalScrollBar();
        const bool longer = n * h + 10 > list().ScrollArea()->viewport()->height();
        // Rows as wide as the list page (834 in the main window), less the scroll bar when it scrolls.
        ASSERT_EQ(frm->tsList->width(), 834);
        const int width = longer ? list().ScrollArea()->viewport()->width() : frm->tsList->width();
        for (int i = 0; i < n; ++i) {
            const QRect g = list().ListTiles[static_cast<std::size_t>(i)].Panel->geometry();
            ASSERT_EQ(g.top(), i * h + 10) << i;
            ASSERT_EQ(g.height(), h) << i;
            ASSERT_EQ(g.left(), 0);
            ASSERT_EQ(g.width(), width) << i;
        }
        EXPECT_EQ(bar->maximum() > 0, longer);
        if (n > 0) {
            bar->setValue(bar->maximum());
            TPanel* last = list().ListTiles.back().Panel;
            const QRect seen(last->mapTo(list().ScrollArea()->viewport(), QPoint(0, 0)), last->size());
            EXPECT_TRUE(list().ScrollArea()->viewport()->rect().contains(seen))
                << "the last tile can be reached";
        }
    }
}

} // namespace
