// The tile lists of page "列表": row and picture tile arithmetic, the controls a build leaves on the
// page, their reactions to the mouse and where a click leads.
#include "Panel.h"
#include "PictureBox.h"
#include "TileGeometry.h"
#include "uListTiles.h"
#include "uMediaJpeg.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(TileGeometry, RowsAndPictureTilesStandWhereTheArithmeticPutsThem) {
    struct Row {
        int index, count, top, height;
    };
    for (const Row& r : {Row{0, 13, 10, 45}, Row{1, 13, 55, 45}, Row{2, 13, 100, 45}, Row{0, 14, 10, 40},
                         Row{1, 14, 50, 40}, Row{2, 14, 90, 40}, Row{0, 1, 10, 45}}) {
        EXPECT_EQ(tiles::RowTileRect(r.index, r.count, 834), QRect(0, r.top, 834, r.height))
            << r.index << " of " << r.count;
    }
    EXPECT_EQ(tiles::PictureTileGap(834), 29);
    struct Pic {
        int index, count, left, top;
    };
    for (const Pic& p :
         {Pic{0, 4, 73, 30}, Pic{1, 4, 252, 30}, Pic{2, 4, 431, 30}, Pic{3, 4, 610, 30}, Pic{4, 9, 73, 200},
          Pic{8, 9, 73, 370}, Pic{0, 2, 252, 30}, Pic{1, 2, 431, 30}, Pic{0, 1, 342, 30}}) {
        EXPECT_EQ(tiles::PictureTileRect(p.index, p.count, 834), QRect(p.left, p.top, 150, 115))
            << p.index << " of " << p.count;
        EXPECT_EQ(tiles::PictureTileLabelRect(p.index, p.count, 834), QRect(p.left, p.top + 125, 150, 35));
    }
    // Narrow pages: the gap truncates toward zero, also below zero.
    EXPECT_EQ(tiles::PictureTileGap(600), 0);
    EXPECT_EQ(tiles::PictureTileGap(590), -1);
    EXPECT_EQ(tiles::RowTilesHeight(0), 0);
    EXPECT_EQ(tiles::PictureTilesHeight(5), 170 + 155 + 35 + 10);
    EXPECT_EQ(ColorFromInt(11792628), QColor(244, 240, 179));
    EXPECT_EQ(ColorFromInt(7188477), QColor(253, 175, 109));
}

std::vector<TDirectoryList> Entries(int n, const QString& hint) {
    std::vector<TDirectoryList> list;
    for (int i = 0; i < n; ++i) {
        TDirectoryList e;
        e.Caption = QStringLiteral("%1、第%1章").arg(i + 1);
        e.Hint = hint;
        e.ID = 100 + i;
        list.push_back(e);
    }
    return list;
}

class ListTiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        tsList.resize(834, 640);
        page = new TListPage(&tsList);
        tsList.show();
        page->StartChapterPractice = [this](int id, const QString&) { chapters.push_back(id); };
        page->OpenStudyMaterial = [this](int id) { topics.push_back(id); };
    }
    void TearDown() override { qunsetenv("TMPDIR"); }
    // Deferred deletions of freed tiles happen.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    int NamedTiles() {
        return static_cast<int>(tsList.findChildren<TPanel*>(QRegularExpression("^ListPnl")).size());
    }
    static void Enter(QWidget* w) {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(w, &e);
    }
    static void Leave(QWidget* w) {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    }

    QTemporaryDir tmp;
    QWidget tsList;
    TListPage* page = nullptr;
    std::vector<int> chapters, topics;
};

TEST_F(ListTiles, RowTilesThatFitKeepTheirGeometryAndCarryHintAndTag) {
    page->BuildRowTiles(Entries(13, QStringLiteral("章节练习：第一章")));
    ASSERT_EQ(page->ListTiles.size(), 13u);
    EXPECT_FALSE(page->ScrollArea()->verticalScrollBar()->isVisible());
    for (int i : {0, 1, 12}) {
        const TDirectoryList& t = page->ListTiles[static_cast<std::size_t>(i)];
        ASSERT_TRUE(t.Panel && t.Image && t.Label);
        EXPECT_EQ(t.Panel->objectName(), QStringLiteral("ListPnl%1").arg(i));
        EXPECT_EQ(t.Image->objectName(), QStringLiteral("ListImg%1").arg(i));
        EXPECT_EQ(t.Label->objectName(), QStringLiteral("ListLbl%1").arg(i));
        EXPECT_EQ(t.Panel->geometry(), QRect(0, i * 45 + 10, 834, 45));
        EXPECT_EQ(t.Image->geometry(), QRect(0, 0, 834, 45)) << "the picture fills its row";
        EXPECT_EQ(t.Label->pos(), QPoint(90, 14));
        EXPECT_EQ(t.Label->text(), QStringLiteral("%1、第%1章").arg(i + 1));
        for (QWidget* w : {static_cast<QWidget*>(t.Panel), static_cast<QWidget*>(t.Image),
                           static_cast<QWidget*>(t.Label)}) {
            EXPECT_EQ(w->property("Tag").toInt(), 100 + i);
            EXPECT_EQ(w->property("Hint").toString(), QStringLiteral("章节练习：第一章"));
            EXPECT_TRUE(w->toolTip().isEmpty());
        }
        EXPECT_EQ(t.Image->Image(), page->RowPicture(TListPage::RowLook::Normal));
        EXPECT_TRUE(t.Caption.isEmpty());
    }
    EXPECT_FALSE(page->RowPicture(TListPage::RowLook::Normal).isNull());
    EXPECT_EQ(page->ListTiles[0].Label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

TEST_F(ListTiles, LongListsScrollAndEmptyListsLeaveThePageEmpty) {
    page->BuildRowTiles(Entries(30, QStringLiteral("交通法规")));
    ASSERT_EQ(page->ListTiles.size(), 30u);
    QScrollBar* bar = page->ScrollArea()->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    const int width = page->ScrollArea()->viewport()->width();
    EXPECT_LT(width, 834);
    EXPECT_EQ(page->ListTiles[29].Panel->geometry(), QRect(0, 29 * 40 + 10, width, 40));
    EXPECT_GE(page->TileArea()->height(), 29 * 40 + 50);
    bar->setValue(bar->maximum());
    EXPECT_GT(bar->value(), 0) << "the last rows can be scrolled into view";

    page->BuildRowTiles({});
    Settle();
    EXPECT_TRUE(page->ListTiles.empty());
    EXPECT_EQ(NamedTiles(), 0);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(page->TileArea()->width(), 834);
}

TEST_F(ListTiles, RowTileShowsFocusPressFocusNormal) {
    page->BuildRowTiles(Entries(3, QStringLiteral("交通法规")));
    TDirectoryList& t = page->ListTiles[1];
    const QImage normal = page->RowPicture(TListPage::RowLook::Normal);
    const QImage focus = page->RowPicture(TListPage::RowLook::Focus);
    const QImage press = page->RowPicture(TListPage::RowLook::Press);
    ASSERT_FALSE(focus.isNull());
    ASSERT_FALSE(press.isNull());
    ASSERT_NE(focus, normal);
    Enter(t.Panel);
    EXPECT_EQ(t.Image->Image(), focus);
    QTest::mousePress(t.Label, Qt::RightButton);
    EXPECT_EQ(t.Image->Image(), press) << "any button presses";
    QTest::mouseRelease(t.Label, Qt::RightButton);
    EXPECT_EQ(t.Image->Image(), focus);
    Leave(t.Panel);
    EXPECT_EQ(t.Image->Image(), normal);
    EXPECT_EQ(page->ListTiles[0].Image->Image(), normal) << "the other rows do not react";
    EXPECT_TRUE(topics.empty()) << "a right click opens nothing";
}

TEST_F(ListTiles, ARowClickStartsChapterPracticeOrOpensTheTopic) {
    page->BuildRowTiles(Entries(2, QStringLiteral("章节练习：道路交通安全法律")));
    QTest::mouseClick(page->ListTiles[1].Image, Qt::LeftButton);
    QTest::mouseClick(page->ListTiles[0].Label, Qt::LeftButton);
    EXPECT_EQ(chapters, (std::vector<int>{101, 100}));
    EXPECT_TRUE(topics.empty());

    page->BuildRowTiles(Entries(2, QStringLiteral("交通法规")));
    QTest::mouseClick(page->ListTiles[1].Label, Qt::LeftButton);
    QTest::mouseClick(page->ListTiles[1].Image, Qt::MiddleButton);
    EXPECT_EQ(topics, (std::vector<int>{101}));
    EXPECT_EQ(chapters.size(), 2u);
}

TEST_F(ListTiles, AClickThatRebuildsTheListIsSafe) {
    page->BuildRowTiles(Entries(3, QStringLiteral("交通法规")));
    page->OpenStudyMaterial = [this](int id) {
        topics.push_back(id);
        page->BuildRowTiles(Entries(1, QStringLiteral("交通法规")));
    };
    QTest::mouseClick(page->ListTiles[2].Image, Qt::LeftButton);
    Settle();
    EXPECT_EQ(topics, (std::vector<int>{102}));
    EXPECT_EQ(page->ListTiles.size(), 1u);
    EXPECT_EQ(NamedTiles(), 1);
}

TEST_F(ListTiles, PictureTilesShowTheirSignsAndFrameUnderTheMouse) {
    // Topic 1 has a sign picture J1 in the pack; topic 999 has none and keeps an empty frame.
    std::vector<TDirectoryList> list = Entries(6, QStringLiteral("交通标志"));
    for (int i = 0; i < 6; ++i)
        list[static_cast<std::size_t>(i)].ID = i == 5 ? 999 : i + 1;
    page->BuildPictureTiles(list);
    ASSERT_EQ(page->ListTiles.size(), 6u);
    const int lefts[] = {73, 252, 431, 610, 73, 252};
    for (int i = 0; i < 6; ++i) {
        const TDirectoryList& t = page->ListTiles[static_cast<std::size_t>(i)];
        const int top = (i / 4) * 170 + 30;
        EXPECT_EQ(t.Panel->geometry(), QRect(lefts[i], top, 150, 115)) << i;
        EXPECT_EQ(t.Label->geometry(), QRect(lefts[i], top + 125, 150, 35)) << i;
        EXPECT_EQ(t.Label->parentWidget(), page->TileArea()) << "the caption stands on the page";
        EXPECT_EQ(t.Image->geometry(), QRect(6, 6, 138, 103)) << "inside the white frame";
        EXPECT_EQ(t.Panel->borderWidth(), 6);
        EXPECT_FALSE(t.Panel->property("Tag").isValid());
        EXPECT_EQ(t.Image->property("Tag").toInt(), list[static_cast<std::size_t>(i)].ID);
        EXPECT_EQ(t.Image->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(t.Image->IsEmpty(), i == 5) << i;
    }
    TDirectoryList& t = page->ListTiles[2];
    Enter(t.Panel);
    EXPECT_EQ(t.Panel->borderColor(), QColor(244, 240, 179));
    QTest::mousePress(t.Image, Qt::LeftButton);
    EXPECT_EQ(t.Panel->borderColor(), QColor(253, 175, 109));
    QTest::mouseRelease(t.Image, Qt::LeftButton);
    EXPECT_EQ(t.Panel->borderColor(), QColor(244, 240, 179));
    Leave(t.Panel);
    EXPECT_EQ(t.Panel->borderColor(), QColor(Qt::white));
    EXPECT_EQ(topics, (std::vector<int>{3}));
    QTest::mouseClick(page->ListTiles[5].Image, Qt::LeftButton);
    QTest::mouseClick(page->ListTiles[4].Label, Qt::LeftButton);
    EXPECT_EQ(topics, (std::vector<int>{3, 999})) << "the caption has no events";
}

TEST_F(ListTiles, OtherTopicsGetNoPictureAndAPairStandsCentred) {
    page->BuildPictureTiles(Entries(2, QStringLiteral("仪表图解")));
    ASSERT_EQ(page->ListTiles.size(), 2u);
    EXPECT_EQ(page->ListTiles[0].Panel->x(), 252);
    EXPECT_EQ(page->ListTiles[1].Panel->x(), 431);
    EXPECT_TRUE(page->ListTiles[0].Image->IsEmpty());
    // A rebuild frees the previous tiles: only the new ones remain by name.
    page->BuildRowTiles(Entries(1, QStringLiteral("交通法规")));
    Settle();
    EXPECT_EQ(NamedTiles(), 1);
    EXPECT_EQ(tsList.findChildren<QLabel*>(QRegularExpression("^ListLbl")).size(), 1);
}

} // namespace
