// The built program in a real X window, driven with xdotool only: the sign topics as picture tiles,
// a topic in twelve cells where the Part's arithmetic puts them, its pages turned; a law page; the
// picture viewer opened from the question's picture and movie and closed by a click and by Esc.
// Screenshots are kept in tests/material-shots beside the test binary for a look.
#include "RealProgram.h"
#include "TestTools.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

constexpr int kPageX = TRealProgram::kPageX, kPageY = TRealProgram::kPageY;
// The pages "列表" and "显示图像", 834 pixels wide, start two pixels into the work area.
constexpr int kListX = kPageX + 2;
const QPoint kLawMenu(70, 415), kSignMenu(70, 455);
const QColor kCellBorder(192, 220, 255);
const char* kViewer = "大图显示 -- 单击图片关闭";

const char* kBank = R"(@chapter 1
mark: 一
name: 道路交通信号
desc: 小车

@exam 1
subject: 1
cartype: 1
area: -1
paper: 1 0 0

@question 1
chapter: 1
format: 判断
stem: 如图所示，遇行人正在通过人行横道应当停车让行。
answer: 对
explain: 停车让行。
media: s02.jpg

@question 2
chapter: 1
format: 判断
stem: 如动画所示，左转弯的车辆应当让对向直行车辆先行。
answer: 对
explain: 转弯让直行。
media: a01.swf

@topic 3
area: 交通标志
title: 警告标志
item: w01.png | 十字交叉 | 前方有十字交叉路口
item: w02.png | T形交叉 | 前方有丁字形交叉路口
item: w03.png | Y形交叉 | 前方有Y形交叉路口
item: w04.png | 环形交叉 | 前方有环形交叉路口
item: w05.png | 向左急弯路 | 前方有向左的急弯
item: w06.png | 向右急弯路 | 前方有向右的急弯
item: w07.png | 反向弯路 | 前方有两个相邻的反向弯道
item: w08.png | 连续弯路 | 前方有连续三个以上的弯道
item: w09.png | 注意信号灯 | 前方路口设有信号灯
item: w10.png | 注意非机动车 | 前方常有非机动车
item: w11.png | 上陡坡 | 前方为上坡路段
item: w12.png | 下陡坡 | 前方为下坡路段
item: w13.png | 两侧变窄 | 前方车行道两侧同时变窄

@topic 17
area: 交通法规
title: 交通信号灯的含义
item: law17.rtf | 交通信号灯的含义 | 红灯、绿灯、黄灯
)";

// Non-white pixels in a rectangle of the main window.
int Ink(const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixelColor(x, y) != QColor(Qt::white)) ++n;
    return n;
}

// Cell i of the twelve-cell layout on the 834-pixel page: Lefts 29, 229, 429, 629, rows 160 apart.
QRect CellOf(int i) {
    return {kListX + 29 + 200 * (i % 4), kPageY + 25 + 160 * (i / 4), 175, 120};
}

class MaterialWindow : public ::testing::Test {
protected:
    void SetUp() override {
        const QString why = TRealProgram::Unavailable();
        if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
        const QString error = x.Prepare(QString::fromUtf8(kBank));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_TRUE(x.Start()) << "no main window";
    }
    bool ViewerGone() const {
        return testtools::WaitUntil(
            [&] { return x.FindWindow(QString::fromUtf8(kViewer), QString(), 0).isEmpty(); }, 5000);
    }
    TRealProgram x{QStringLiteral("material-shots")};
};

TEST_F(MaterialWindow, SignTopicCellsPagesAndALawPage) {
    x.Click(kSignMenu);
    // One picture tile, alone in its row: centred at Left (834 + 29 - 179) div 2 = 342.
    const QRect tile(kListX + 342, kPageY + 30, 150, 115);
    // The page before it may still show where the tile goes: wait for the tile's whole row.
    const QRect fourColumns(kListX + 73, kPageY + 30, 150, 115);
    QImage img = x.ShotWhen(QStringLiteral("1-sign-tiles"), [&](const QImage& i) {
        return Ink(i, tile.adjusted(6, 6, -6, -6)) > 500 && Ink(i, fourColumns) == 0;
    });
    EXPECT_GT(Ink(img, tile.adjusted(6, 6, -6, -6)), 500) << "the sign picture J3";
    EXPECT_EQ(Ink(img, fourColumns), 0) << "nothing at the four-column place";

    x.Click(tile.center());
    img = x.ShotWhen(QStringLiteral("2-topic-page-1"),
                     [](const QImage& i) { return i.pixelColor(CellOf(11).topLeft()) == kCellBorder; });
    for (int i = 0; i < 12; ++i) {
        const QRect c = CellOf(i);
        EXPECT_EQ(img.pixelColor(c.topLeft()), kCellBorder) << "cell " << i;
        EXPECT_EQ(img.pixelColor(c.bottomRight()), kCellBorder) << "cell " << i;
        EXPECT_NE(img.pixelColor(c.topLeft() - QPoint(1, 1)), kCellBorder) << "cell " << i << " starts there";
        EXPECT_GT(Ink(img, c.adjusted(4, 4, -4, -4)), 300) << "cell " << i << " shows its sign";
    }

    // 下一页: the thirteenth sign alone on page 2.
    const QPoint next(kListX + 834 / 2 + 105, kPageY + 616 - 26);
    x.Click(next);
    img = x.ShotWhen(QStringLiteral("3-topic-page-2"),
                     [](const QImage& i) { return Ink(i, CellOf(1).adjusted(4, 4, -4, -4)) == 0; });
    EXPECT_GT(Ink(img, CellOf(0).adjusted(4, 4, -4, -4)), 300);
    for (int i = 1; i < 12; ++i)
        EXPECT_EQ(Ink(img, CellOf(i).adjusted(4, 4, -4, -4)), 0) << "cell " << i << " is empty";

    // The law topic: one row tile, a formatted page filling the page.
    x.Click(kLawMenu);
    x.ShotWhen(QStringLiteral("4-law-tiles"),
               [](const QImage& i) { return i.pixelColor(kPageX + 820, kPageY + 32) != QColor(Qt::white); });
    x.Click({kPageX + 300, kPageY + 32});
    img = x.ShotWhen(QStringLiteral("5-law-page"), [](const QImage& i) {
        return Ink(i, QRect(kPageX + 20, kPageY + 20, 600, 200)) > 1000;
    });
    EXPECT_GT(Ink(img, QRect(kPageX + 20, kPageY + 20, 600, 200)), 1000) << "the law page's text";
}

TEST_F(MaterialWindow, ViewerFromThePictureAndTheMovie) {
    x.Click(TRealProgram::kSequentialMenu);
    const QPoint media(kPageX + 558 + 115, kPageY + 50 + 76);
    QImage img = x.ShotWhen(QStringLiteral("6-picture-question"), [&](const QImage& i) {
        return i.pixelColor(media) != i.pixelColor(kPageX + 540, kPageY + 126);
    });
    x.Click(media);
    QString viewer = x.FindWindow(QString::fromUtf8(kViewer), QStringLiteral("792x470"));
    ASSERT_FALSE(viewer.isEmpty()) << "the viewer opens on the picture";
    x.Shot(QStringLiteral("7-picture-viewer"), viewer);
    // A click on the picture in the viewer closes it.
    x.Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), viewer, QStringLiteral("396"),
           QStringLiteral("235")});
    x.Xdo({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(ViewerGone());

    // The movie question: a press on the movie opens the viewer playing it; a press on the movie in
    // the viewer closes it, the next press opens a new one, and Esc closes that.
    x.Key(QStringLiteral("Right"));
    x.ShotWhen(QStringLiteral("8-movie-question"), [](const QImage&) { return true; });
    for (int round = 0; round < 2; ++round) {
        x.Click(media);
        viewer = x.FindWindow(QString::fromUtf8(kViewer), QStringLiteral("792x470"));
        ASSERT_FALSE(viewer.isEmpty()) << "round " << round;
        const QImage shot = x.Shot(QStringLiteral("9-movie-viewer-%1").arg(round), viewer);
        EXPECT_GT(Ink(shot, shot.rect()), 10000) << "the movie plays in the viewer";
        if (round == 1) {
            x.Focus(viewer);
            x.Key(QStringLiteral("Escape"));
        } else {
            x.Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), viewer, QStringLiteral("396"),
                   QStringLiteral("235")});
            x.Xdo({QStringLiteral("click"), QStringLiteral("1")});
        }
        EXPECT_TRUE(ViewerGone()) << "round " << round;
    }
}

} // namespace
