// The learner's record in the built program's real X window, driven with xdotool only: a wrong
// answer puts the question in the wrong-question book (red), practising the book turns it yellow,
// then green; two mock exams handed in show on the history page, read off its chart.
// Screenshots are kept in tests/learner-shots beside the test binary for a look.
#include "RealProgram.h"
#include "TestBank.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

constexpr int kPageX = TRealProgram::kPageX, kPageY = TRealProgram::kPageY;
const QPoint kBookMenu(70, 495), kHistoryMenu(70, 535);
const QPoint kPracticeAll(kPageX + 764, kPageY + 33); // "全部练习"
const QPoint kRepeatExam(kPageX + 510, kPageY + 351); // 交卷 / 重考本卷
const QPoint kNewExam(kPageX + 380, kPageY + 351);    // 重新出题

// A hundred judgement questions, all 对, and a paper of all of them.
QString Bank() {
    using namespace testbank;
    Source s;
    s.chapter(1, kLawChapter).exam(1, 1, 1, -1, 100, 0, 0);
    for (int id = 1; id <= 100; ++id)
        s.question({id,
                    1,
                    QStringLiteral("判断"),
                    QStringLiteral("第%1题：驾驶机动车应当遵守交通信号。").arg(id),
                    {},
                    QStringLiteral("对"),
                    QStringLiteral("交通信号必须遵守。")});
    return s.text();
}

const QColor kRed(0xE0, 0x3C, 0x31), kYellow(0xF2, 0xB7, 0x05), kGreen(0x2E, 0xA0, 0x43);
// The grid's current question, and the exam's button "重新出题" (shown once a paper is handed in).
const QColor kSky(0xA6, 0xCA, 0xF0), kButton(0xF0, 0xFB, 0xFF);

bool FirstCurrent(const QImage& img) {
    return TRealProgram::Cell(img, 1) == kSky;
}
// The mark beside the answer buttons: the answer has been marked (and recorded).
bool MarkShows(const QImage& img) {
    for (int y = kPageY + 301; y < kPageY + 325; ++y)
        for (int x = kPageX + 454; x < kPageX + 472; ++x)
            if (TRealProgram::IsRed(img.pixelColor(x, y))) return true;
    return false;
}
bool NewExamShown(const QImage& img) {
    return img.pixelColor(kPageX + 330 + 5, kPageY + 335 + 5) == kButton;
}
// A new paper: its first question current, not yet handed in.
bool PaperOpen(const QImage& img) {
    return FirstCurrent(img) && !NewExamShown(img);
}

// A solid 10 x 10 block of `c` on the book's chapter rows (below its legend).
bool BookSquare(const QImage& img, const QColor& c) {
    for (int y = kPageY + 90; y + 10 < std::min(img.height(), kPageY + 600); ++y)
        for (int x = kPageX; x + 10 < std::min(img.width(), kPageX + 838); ++x) {
            if (img.pixelColor(x, y) != c) continue;
            bool solid = true;
            for (int dy = 0; dy < 10 && solid; ++dy)
                for (int dx = 0; dx < 10 && solid; ++dx)
                    solid = img.pixelColor(x + dx, y + dy) == c;
            if (solid) return true;
        }
    return false;
}

bool Bluish(const QColor& c) {
    return c.blue() > 150 && c.red() < 90 && c.green() > 60 && c.green() < 140;
}

class LearnerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        const QString why = TRealProgram::Unavailable();
        if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
        const QString error = x.Prepare(Bank());
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_TRUE(x.Start()) << "no main window";
    }
    QImage BookShot(const QString& name, const QColor& expected) {
        x.Click(kBookMenu);
        return x.ShotWhen(name, [&](const QImage& i) { return BookSquare(i, expected); });
    }
    // `answers` questions answered 对 one after another, then handed in and the result closed.
    void SitExam(int answers, const QString& name) {
        QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("15")};
        for (int i = 0; i < answers; ++i)
            keys << QStringLiteral("b") << QStringLiteral("Right");
        x.Xdo(keys);
        // Input during the marking pauses is held and handed on in order: the click comes last.
        x.Click(kRepeatExam);
        const QString box = x.FindWindow(QStringLiteral("^信息$"), QString(), 90000);
        ASSERT_FALSE(box.isEmpty()) << "no confirmation";
        x.Focus(box);
        x.Key(QStringLiteral("Return"));
        const QString result = x.FindWindow(QStringLiteral("^模拟考试成绩$"), QStringLiteral("394x202"));
        ASSERT_FALSE(result.isEmpty()) << "no result window";
        x.Shot(name, result);
        x.Focus(result);
        x.Key(QStringLiteral("Escape"));
        // The review of the handed-in paper.
        const QImage review = x.ShotWhen(name + QStringLiteral("-review"),
                                         [](const QImage& i) { return FirstCurrent(i) && NewExamShown(i); });
        ASSERT_TRUE(NewExamShown(review)) << "no review";
    }
    // Waits until `ok` holds on the main window; a test failure named `what` when it does not.
    void WaitFor(const QString& shot, bool (*ok)(const QImage&), const char* what) {
        ASSERT_TRUE(ok(x.ShotWhen(shot, ok))) << what;
    }

    TRealProgram x{QStringLiteral("learner-shots")};
};

TEST_F(LearnerWindow, AWrongAnswerEntersTheBookLeavesItAndTwoExamsShowOnTheChart) {
    // Sequential practice: question 1 answered 错, wrongly.
    x.Click(TRealProgram::kSequentialMenu);
    WaitFor(QStringLiteral("0-sequential"), FirstCurrent, "no question page");
    x.Key(QStringLiteral("c"));
    WaitFor(QStringLiteral("0-marked"), MarkShows, "not marked");
    QImage img = BookShot(QStringLiteral("1-book-red"), kRed);
    ASSERT_TRUE(BookSquare(img, kRed)) << "the wrong answer is in the book";
    EXPECT_FALSE(BookSquare(img, kGreen));

    // Practised in the book: right once (yellow), right again (green, out of the book).
    x.Click(kPracticeAll);
    WaitFor(QStringLiteral("2-book-practice"), FirstCurrent, "no book practice");
    x.Key(QStringLiteral("b"));
    WaitFor(QStringLiteral("2-marked"), MarkShows, "not marked");
    img = BookShot(QStringLiteral("2-book-yellow"), kYellow);
    EXPECT_TRUE(BookSquare(img, kYellow));
    EXPECT_FALSE(BookSquare(img, kRed));
    x.Click(kPracticeAll);
    WaitFor(QStringLiteral("3-book-practice"), FirstCurrent, "no book practice");
    x.Key(QStringLiteral("b"));
    WaitFor(QStringLiteral("3-marked"), MarkShows, "not marked");
    img = BookShot(QStringLiteral("3-book-green"), kGreen);
    EXPECT_TRUE(BookSquare(img, kGreen));
    EXPECT_FALSE(BookSquare(img, kRed));
    EXPECT_FALSE(BookSquare(img, kYellow));

    // Two exams: every question answered (100), then forty (40).
    x.Click(TRealProgram::kExamMenu);
    WaitFor(QStringLiteral("4-paper"), PaperOpen, "no exam paper");
    SitExam(100, QStringLiteral("4-result-100"));
    x.Click(kNewExam);
    WaitFor(QStringLiteral("5-paper"), PaperOpen, "no new paper");
    SitExam(40, QStringLiteral("5-result-40"));

    // The chart: the pass line, the first score above it, the second far below.
    x.Click(kHistoryMenu);
    img = x.ShotWhen(QStringLiteral("6-history"), [](const QImage& i) {
        int blue = 0;
        for (int y = kPageY; y < kPageY + 400 && y < i.height(); ++y)
            for (int px = kPageX; px < kPageX + 838 && px < i.width(); ++px)
                blue += Bluish(i.pixelColor(px, y));
        return blue > 100;
    });
    // The pass line: the row of the chart with most red.
    int passY = -1, most = 0;
    for (int y = kPageY + 60; y < kPageY + 400; ++y) {
        int red = 0;
        for (int px = kPageX; px < kPageX + 838; ++px)
            red += TRealProgram::IsRed(img.pixelColor(px, y));
        if (red > most) most = red, passY = y;
    }
    ASSERT_GT(most, 200) << "no pass line";
    // The score line: its leftmost and rightmost pixels are the first and the last exam.
    QPoint first(10000, 0), last(-1, 0);
    for (int y = kPageY + 60; y < kPageY + 400; ++y)
        for (int px = kPageX; px < kPageX + 838; ++px)
            if (Bluish(img.pixelColor(px, y))) {
                if (px < first.x()) first = {px, y};
                if (px > last.x()) last = {px, y};
            }
    ASSERT_GE(last.x(), 0) << "no score line";
    EXPECT_GT(last.x() - first.x(), 400) << "two points far apart";
    EXPECT_LT(first.y(), passY - 5) << "100 above the pass line";
    EXPECT_GT(last.y(), passY + 60) << "40 far below it";
}

} // namespace
