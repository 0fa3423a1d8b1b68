// The built program in a real X window, driven with xdotool only: a bank chosen with the mouse and
// the keyboard is in Configure.ini and the caption at once; the chapter list of that bank shows its
// tiles, reacts to the mouse, starts the chapter's practice, and the path bar leads back to it.
// Screenshots are kept in tests/bank-shots beside the test binary for a look.
#include "IniFile.h"
#include "RealProgram.h"
#include "TestTools.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

constexpr int kPageX = TRealProgram::kPageX, kPageY = TRealProgram::kPageY;
const QPoint kBankMenu(70, 175), kChapterMenu(70, 215);
// On the bank page.
const QPoint kTruck(kPageX + 330, kPageY + 200), kSubjectOne(kPageX + 120, kPageY + 378);
const QRect kTruckCount(kPageX + 440, kPageY + 190, 90, 20), kCarCount(kPageX + 440, kPageY + 146, 90, 20);
// A place of row tile i (of fewer than 14) where its picture shows and no text.
QPoint TileSpot(int i) {
    return {kPageX + 820, kPageY + 10 + i * 45 + 22};
}

// Subject four of 货车类 has two chapters; 小车类 one of subject one.
const char* kBank = R"(@chapter 1
mark: 一
name: 道路交通安全法律
desc: 小车

@exam 1
subject: 1
cartype: 1
area: -1
paper: 1 0 0

@chapter 2
mark: 二
name: 货车安全文明驾驶常识
desc: 货车

@exam 2
subject: 3
cartype: 2
area: -1
paper: 1 0 0

@chapter 3
mark: 三
name: 恶劣气象条件下的驾驶
desc: 货车

@exam 3
subject: 3
cartype: 2
area: -1
paper: 1 0 0

@question 1
chapter: 1
format: 判断
stem: 驾驶机动车在道路上行驶，应当遵守交通信号。
answer: 对
explain: 交通信号必须遵守。

@question 2
chapter: 2
format: 判断
stem: 货车载物不得超过核定的载质量。
answer: 对
explain: 超载危险。

@question 3
chapter: 2
format: 判断
stem: 货车可以在高速公路上随意停车。
answer: 错
explain: 不得随意停车。

@question 4
chapter: 3
format: 判断
stem: 雾天行车应当开启雾灯。
answer: 对
explain: 雾灯提高可见度。
)";

bool HasRed(const QImage& img, const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (TRealProgram::IsRed(img.pixelColor(x, y))) return true;
    return false;
}

// The tile pictures differ in how light they are in the middle: normal, focus, pressed.
bool LooksNormal(const QImage& img, int i) {
    return img.pixelColor(TileSpot(i)).red() > 235;
}
bool LooksFocused(const QImage& img, int i) {
    const int r = img.pixelColor(TileSpot(i)).red();
    return r > 195 && r < 235;
}

class BankAndChapters : public ::testing::Test {
protected:
    void SetUp() override {
        const QString why = TRealProgram::Unavailable();
        if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
        const QString error = x.Prepare(QString::fromUtf8(kBank));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    int Stored(const char* key) const {
        return IniFile(x.ProgramFolder() + QStringLiteral("/Configure.ini"))
            .ReadInteger(QStringLiteral("DriverInfo"), QLatin1String(key), -99);
    }
    QString StoredText(const char* key) const {
        return IniFile(x.ProgramFolder() + QStringLiteral("/Configure.ini"))
            .ReadString(QStringLiteral("DriverInfo"), QLatin1String(key), QString());
    }
    QString Caption() const {
        return testtools::Output(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), x.Window()});
    }
    // Waits a little for the program to act on input that shows in no picture.
    template <class F> bool Eventually(F ok) const { return testtools::WaitUntil(ok, 5000); }

    TRealProgram x{QStringLiteral("bank-shots")};
};

TEST_F(BankAndChapters, ChooseTrucksAndSubjectFourThenPractiseAChapter) {
    ASSERT_TRUE(x.Start()) << "no main window";
    x.Click(kBankMenu);
    QImage img =
        x.ShotWhen(QStringLiteral("1-bank-page"), [](const QImage& i) { return HasRed(i, kCarCount); });
    ASSERT_TRUE(HasRed(img, kCarCount)) << "小车类 chosen, its count red";

    x.Click(kTruck);
    img = x.ShotWhen(QStringLiteral("2-trucks"), [](const QImage& i) { return HasRed(i, kTruckCount); });
    EXPECT_TRUE(HasRed(img, kTruckCount));
    EXPECT_FALSE(HasRed(img, kCarCount));
    EXPECT_TRUE(Eventually([&] { return Stored("SubCarTypeID") == 2; }));
    EXPECT_EQ(StoredText("SubCarTypeName"), QStringLiteral("货车类"));
    EXPECT_EQ(StoredText("SubCarTypeDesc"), QStringLiteral("B2/A2"));
    EXPECT_TRUE(Caption().contains(QStringLiteral("（货车类B2/A2）"))) << Caption().toStdString();

    // 科目四 by the keyboard: one step down from 科目一.
    x.Click(kSubjectOne);
    x.Key(QStringLiteral("Down"));
    EXPECT_TRUE(Eventually([&] { return Stored("SubSubID") == 3; }));
    EXPECT_TRUE(Caption().endsWith(QStringLiteral("【科目四】"))) << Caption().toStdString();
    x.Shot(QStringLiteral("3-subject-four"));

    // Two chapter tiles for 货车类 科目四, nothing below them.
    x.Click(kChapterMenu);
    img = x.ShotWhen(QStringLiteral("4-chapters"), [](const QImage& i) { return LooksNormal(i, 1); });
    EXPECT_TRUE(LooksNormal(img, 0) || LooksFocused(img, 0));
    EXPECT_TRUE(LooksNormal(img, 1));
    EXPECT_EQ(img.pixelColor(TileSpot(2)), QColor(Qt::white)) << "no third tile";

    x.Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), x.Window(),
           QString::number(TileSpot(1).x()), QString::number(TileSpot(1).y())});
    img = x.ShotWhen(QStringLiteral("5-tile-hovered"), [](const QImage& i) { return LooksFocused(i, 1); });
    EXPECT_TRUE(LooksFocused(img, 1));

    // The second tile: chapter 3, one question, under its title in the path bar.
    x.Click(TileSpot(1));
    img = x.ShotWhen(QStringLiteral("6-chapter-practice"),
                     [](const QImage& i) { return TRealProgram::Cell(i, 1) == QColor(0xA6, 0xCA, 0xF0); });
    EXPECT_EQ(TRealProgram::Cell(img, 1), QColor(0xA6, 0xCA, 0xF0)) << "question 1 of the chapter is current";
    EXPECT_EQ(TRealProgram::Cell(img, 2), QColor(Qt::white)) << "one question only";

    // The path bar's second item ("章节练习") leads back to the list.
    x.Click({kPageX + 136, kPageY + 15});
    img = x.ShotWhen(QStringLiteral("7-back-to-list"), [](const QImage& i) { return LooksNormal(i, 1); });
    EXPECT_TRUE(LooksNormal(img, 1));
}

} // namespace
