// A whole mock exam in the built program's real X window, driven with xdotool only: answer by
// keyboard, hand in, read the result window, review, retake, new paper.
// Screenshots are kept in tests/exam-shots beside the test binary for a look.
#include "RealProgram.h"
#include "TestBank.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int kPageX = TRealProgram::kPageX, kPageY = TRealProgram::kPageY;
const QPoint kExamMenu = TRealProgram::kExamMenu;
const QPoint kRepeatExam(kPageX + 510, kPageY + 351); // 交卷 / 重考本卷
const QPoint kNewExam(kPageX + 380, kPageY + 351);    // 重新出题

// A paper of two judgement questions (both 对) and one single choice (A).
QString Bank() {
    using namespace testbank;
    return Source()
        .chapter(1, kLawChapter)
        .exam(1, 1, 1, -1, 2, 1, 0)
        .question(SignalsQuestion(1))
        .question({2,
                   1,
                   QStringLiteral("判断"),
                   QStringLiteral("机动车通过人行横道时，应当减速行驶。"),
                   {},
                   QStringLiteral("对"),
                   QStringLiteral("人行横道前应当减速。")})
        .question(DrowsyQuestion(3))
        .text();
}

const QColor kSky(0xA6, 0xCA, 0xF0), kGreen(0xC0, 0xDC, 0xC0), kWhite(Qt::white);
const QColor kButton(0xF0, 0xFB, 0xFF);

class ExamWindow : public ::testing::Test {
protected:
    void SetUp() override {
        const QString why = TRealProgram::Unavailable();
        if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
        const QString error = x.Prepare(Bank());
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void Start() { ASSERT_TRUE(x.Start()) << "no main window"; }
    void Click(QPoint p) { x.Click(p); }
    void Key(const QString& key) { x.Key(key); }
    QImage ShotWhen(const QString& name, const std::function<bool(const QImage&)>& ok) {
        return x.ShotWhen(name, ok);
    }
    // Answers the box "确定要交卷？" with its default button, Yes.
    void ConfirmHandIn() { ASSERT_TRUE(x.AnswerBox()) << "no confirmation"; }
    // Reads the result window and closes it.
    QImage ReadAndCloseResult(const QString& shotName) {
        const QString result = x.FindWindow(QStringLiteral("^模拟考试成绩$"), QStringLiteral("394x202"));
        EXPECT_FALSE(result.isEmpty()) << "no result window";
        if (result.isEmpty()) return {};
        const QImage img = x.Shot(shotName, result);
        x.Focus(result);
        Key(QStringLiteral("Escape"));
        return img;
    }

    static QColor Cell(const QImage& img, int n) { return TRealProgram::Cell(img, n); }
    static bool CellTextRed(const QImage& img, int n) { return TRealProgram::CellTextRed(img, n); }
    static bool IsRed(const QColor& c) { return TRealProgram::IsRed(c); }
    static bool NewExamShown(const QImage& img) {
        return img.pixelColor(kPageX + 330 + 5, kPageY + 335 + 5) == kButton;
    }

    TRealProgram x{QStringLiteral("exam-shots")};
};

TEST_F(ExamWindow, AnswerHandInReviewRetakeAndNewPaper) {
    Start();
    Click(kExamMenu);
    QImage img =
        ShotWhen(QStringLiteral("1-exam-opened"), [](const QImage& i) { return Cell(i, 1) == kSky; });
    ASSERT_EQ(Cell(img, 1), kSky);
    EXPECT_EQ(Cell(img, 4), Cell(img, 16)) << "three questions only";
    EXPECT_FALSE(NewExamShown(img));

    // The first judgement question right (对), the second wrong (错), the single choice left open.
    Key(QStringLiteral("b"));
    Key(QStringLiteral("Right"));
    Key(QStringLiteral("c"));
    Key(QStringLiteral("Right"));
    img = ShotWhen(QStringLiteral("2-answered"), [](const QImage& i) { return Cell(i, 3) == kSky; });
    EXPECT_EQ(Cell(img, 1), kGreen);
    EXPECT_EQ(Cell(img, 2), kGreen);
    EXPECT_EQ(Cell(img, 3), kSky);
    EXPECT_FALSE(CellTextRed(img, 2)) << "no wrong answers shown while running";

    Click(kRepeatExam);
    ConfirmHandIn();
    const QImage result = ReadAndCloseResult(QStringLiteral("3-result"));
    ASSERT_FALSE(result.isNull());
    EXPECT_EQ(result.size(), QSize(394, 202)) << "400 x 230 with the frame";
    int red = 0;
    for (int row = 0; row < result.height(); ++row)
        for (int col = 0; col < result.width(); ++col)
            red += IsRed(result.pixelColor(col, row));
    EXPECT_GT(red, 200) << "the red texts";
    EXPECT_EQ(result.pixelColor(5, result.height() - 5), kWhite);

    // Review: question 1 again, the wrong answer red, the new-paper button shown.
    img = ShotWhen(QStringLiteral("4-review"),
                   [](const QImage& i) { return Cell(i, 1) == kSky && NewExamShown(i); });
    EXPECT_EQ(Cell(img, 1), kSky);
    EXPECT_TRUE(NewExamShown(img));
    EXPECT_EQ(Cell(img, 2), kGreen);
    EXPECT_TRUE(CellTextRed(img, 2)) << "the wrong answer in red";
    EXPECT_FALSE(CellTextRed(img, 1));
    EXPECT_EQ(Cell(img, 3), kWhite) << "unanswered";

    // Retake: the same paper with every answer gone.
    Click(kRepeatExam);
    img = ShotWhen(QStringLiteral("5-retake"), [](const QImage& i) { return Cell(i, 2) == kWhite; });
    EXPECT_EQ(Cell(img, 1), kSky);
    EXPECT_EQ(Cell(img, 2), kWhite);
    EXPECT_EQ(Cell(img, 3), kWhite);
    EXPECT_FALSE(NewExamShown(img));

    // Hand in again, then a new paper.
    Key(QStringLiteral("b"));
    Click(kRepeatExam);
    ConfirmHandIn();
    ReadAndCloseResult(QStringLiteral("6-result-again"));
    img = ShotWhen(QStringLiteral("7-review-again"), NewExamShown);
    ASSERT_TRUE(NewExamShown(img));
    Click(kNewExam);
    img = ShotWhen(QStringLiteral("8-new-paper"), [](const QImage& i) { return !NewExamShown(i); });
    EXPECT_FALSE(NewExamShown(img));
    EXPECT_EQ(Cell(img, 1), kSky);
    EXPECT_EQ(Cell(img, 2), kWhite);
    EXPECT_EQ(Cell(img, 3), kWhite);
}

} // namespace
