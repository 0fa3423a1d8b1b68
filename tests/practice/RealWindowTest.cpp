// The built program in a real X window, driven with xdotool only: random practice answered by
// keyboard, and a sequential answer that survives the program being killed right after it.
// Screenshots are kept in tests/practice-shots beside the test binary for a look.
#include "LocalDatabase.h"
#include "RealProgram.h"
#include "TestBank.h"

#include <QImage>
#include <QList>
#include <QTest>
#include <QThread>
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

// At a brisk pace (answer key and → about 80 ms apart, 130 ms to the next question) every pair
// answers a question of its own, however far the held input runs behind the keys.
TEST(RealWindowPace, FastKeyboardAnsweringLosesNoMove) {
    const QString why = TRealProgram::Unavailable();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    constexpr int kPairs = 30;
    QString bank =
        QStringLiteral("@chapter 1\nmark: 一\nname: 道路交通安全法律、法规和规章\ndesc: 法律法规\n\n"
                       "@exam 1\nsubject: 1\ncartype: 1\narea: -1\npaper: 1 0 0\n\n");
    for (int i = 1; i <= kPairs + 5; ++i)
        bank += QStringLiteral("@question %1\nchapter: 1\nformat: 判断\nstem: 第%1题：行车规则之%1。\n"
                               "answer: 对\nexplain: 说明。\n\n")
                    .arg(i);
    TRealProgram x{QStringLiteral("practice-shots")};
    const QString error = x.Prepare(bank);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_TRUE(x.Start());
    x.Click(TRealProgram::kSequentialMenu);
    x.ShotWhen(QStringLiteral("10-pace-start"),
               [](const QImage& i) { return TRealProgram::Cell(i, 1) == kSky; });
    // Every move by key, as in an exam: no move after a right answer.
    x.Click(QPoint(kPageX + 556, kPageY + 395 + 13));
    // The learner's pace is what is tested here: these pauses are the keys' rhythm, not waits.
    for (int i = 0; i < kPairs; ++i) {
        x.Key(QStringLiteral("b"));
        QThread::msleep(80);
        x.Key(QStringLiteral("Right"));
        QThread::msleep(130);
    }
    // The questions with a stored answer (none while the program's write holds the file).
    auto answered = [&x] {
        QList<int> ids;
        try {
            TLocalConnection c;
            c.Open(x.ProgramFolder() + QStringLiteral("/DriveDB.mdb"), x.DatabasePassword());
            TLocalQuery q;
            q.SQL = QStringLiteral("select SubID from LastOrderSub where MyAnswer <> '' order by SubID");
            q.Open(c);
            for (; !q.Eof(); q.Next())
                ids << q.FieldByName(QStringLiteral("SubID")).AsInteger();
        } catch (const DbError&) {
            ids.clear();
        }
        return ids;
    };
    QList<int> expected;
    for (int i = 1; i <= kPairs; ++i)
        expected << i;
    // The held input is handed on 300 ms per answer: give it time to catch up.
    QTRY_COMPARE_WITH_TIMEOUT(answered(), expected, 30000);
    const QImage img = x.ShotWhen(QStringLiteral("11-pace-end"),
                                  [](const QImage& i) { return TRealProgram::Cell(i, kPairs + 1) == kSky; });
    EXPECT_EQ(TRealProgram::Cell(img, kPairs + 1), kSky) << "on the question after the last pair";
}

} // namespace
