// The built program in a real X window, driven with xdotool only: random practice answered by
// keyboard, and a sequential answer that survives the program being killed right after it.
// Screenshots are kept in tests/practice-shots beside the test binary for a look.
#include "LocalDatabase.h"
#include "RealProgram.h"
#include "TestBank.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int kPageX = TRealProgram::kPageX, kPageY = TRealProgram::kPageY;
const QPoint kRandomMenu = TRealProgram::kRandomMenu;
const QPoint kSequentialMenu = TRealProgram::kSequentialMenu;

// One judgement (对) and one single-choice (A) question.
QString Bank() {
    using namespace testbank;
    return Source()
        .chapter(1, kLawChapter, QStringLiteral("一"), QStringLiteral("法律法规"))
        .exam(1, 1, 1, -1, 1, 1, 0)
        .question(SignalsQuestion(1))
        .question(DrowsyQuestion(2))
        .text();
}

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        const QString why = TRealProgram::Unavailable();
        if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
        const QString error = x.Prepare(Bank());
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void Start() { ASSERT_TRUE(x.Start()) << "no main window"; }
    void Kill() { x.Kill(); }
    void Click(QPoint p) { x.Click(p); }
    void Key(const QString& key) { x.Key(key); }
    QImage ShotWhen(const QString& name, const std::function<bool(const QImage&)>& ok) {
        return x.ShotWhen(name, ok);
    }
    static QColor Cell(const QImage& img, int n) { return TRealProgram::Cell(img, n); }
    static bool MarkShows(const QImage& img) {
        for (int y = kPageY + 301; y < kPageY + 325; ++y)
            for (int x = kPageX + 454; x < kPageX + 472; ++x)
                if (TRealProgram::IsRed(img.pixelColor(x, y))) return true;
        return false;
    }
    // Button A shows only on choice questions.
    static bool ChoiceShown(const QImage& img) {
        return img.pixelColor(kPageX + 626 + 6, kPageY + 289 + 6) == QColor(0xF0, 0xFB, 0xFF);
    }

    TRealProgram x{QStringLiteral("practice-shots")};
};

const QColor kSky(0xA6, 0xCA, 0xF0), kGreen(0xC0, 0xDC, 0xC0), kWhite(Qt::white);

TEST_F(RealWindow, RandomPracticeByKeyboard) {
    Start();
    Click(kRandomMenu);
    QImage img =
        ShotWhen(QStringLiteral("1-random-opened"), [](const QImage& i) { return Cell(i, 1) == kSky; });
    ASSERT_EQ(Cell(img, 1), kSky) << "question 1 is current";
    EXPECT_EQ(Cell(img, 2), kWhite);
    const bool choiceFirst = ChoiceShown(img);

    // A wrong answer first: a mark shows, the question stays.
    Key(choiceFirst ? QStringLiteral("b") : QStringLiteral("c"));
    img = ShotWhen(QStringLiteral("2-wrong"), MarkShows);
    EXPECT_TRUE(MarkShows(img));
    EXPECT_EQ(ChoiceShown(img), choiceFirst);
    // Then the right one: after the pause the other question shows, cell 1 answered.
    Key(choiceFirst ? QStringLiteral("a") : QStringLiteral("b"));
    img = ShotWhen(QStringLiteral("3-right-moved-on"), [](const QImage& i) { return Cell(i, 2) == kSky; });
    EXPECT_EQ(Cell(img, 2), kSky);
    EXPECT_EQ(Cell(img, 1), kGreen);
    EXPECT_NE(ChoiceShown(img), choiceFirst) << "the other question";
    EXPECT_FALSE(MarkShows(img)) << "unanswered: no mark";
    // Answer the second right; it is the last, so it stays. Then back with ←, forward with ↓.
    Key(choiceFirst ? QStringLiteral("b") : QStringLiteral("a"));
    img = ShotWhen(QStringLiteral("4-second-answered"), MarkShows);
    EXPECT_TRUE(MarkShows(img));
    Key(QStringLiteral("Left"));
    img = ShotWhen(QStringLiteral("5-back"), [](const QImage& i) { return Cell(i, 1) == kSky; });
    EXPECT_EQ(Cell(img, 1), kSky);
    EXPECT_EQ(Cell(img, 2), kGreen);
    EXPECT_EQ(ChoiceShown(img), choiceFirst);
    Key(QStringLiteral("Down"));
    img = ShotWhen(QStringLiteral("6-forward"), [](const QImage& i) { return Cell(i, 2) == kSky; });
    EXPECT_EQ(Cell(img, 2), kSky);
}

TEST_F(RealWindow, SequentialAnswerSurvivesAKill) {
    Start();
    Click(kSequentialMenu);
    QImage img = ShotWhen(QStringLiteral("7-sequential"), [](const QImage& i) { return Cell(i, 1) == kSky; });
    ASSERT_EQ(Cell(img, 1), kSky);
    ASSERT_FALSE(ChoiceShown(img)) << "chapter order: the judgement question first";
    Key(QStringLiteral("b")); // 对, right
    img = ShotWhen(QStringLiteral("8-answered"), MarkShows);
    Kill(); // at once, inside the pause after the marking

    {
        TLocalConnection c;
        c.Open(x.ProgramFolder() + QStringLiteral("/DriveDB.mdb"), x.DatabasePassword());
        TLocalQuery q;
        q.SQL = QStringLiteral("select MyAnswer from LastOrderSub where SubID=1");
        q.Open(c);
        ASSERT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.FieldByName(QStringLiteral("MyAnswer")).AsString(), QStringLiteral("对"));
    }

    Start();
    Click(kSequentialMenu);
    // "是否要断续上次的顺序练习？" in its own window; Yes is the default button.
    ASSERT_TRUE(x.AnswerBox()) << "no resume question";
    img = ShotWhen(QStringLiteral("9-resumed"), [](const QImage& i) { return Cell(i, 2) == kSky; });
    EXPECT_EQ(Cell(img, 2), kSky) << "resumed on the first unanswered question";
    EXPECT_EQ(Cell(img, 1), kGreen) << "the answer given before the kill";
    EXPECT_TRUE(ChoiceShown(img));
}

} // namespace
