// A whole mock exam in the built program's real X window, driven with xdotool only: answer by
// keyboard, hand in, read the result window, review, retake, new paper.
// Screenshots are kept in tests/exam-shots beside the test binary for a look.
#include "BankBuilder.h"
#include "Deployment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Places in the main window (window coordinates): the question page starts at (168,108).
constexpr int kPageX = 168, kPageY = 108;
constexpr int kGridTop = kPageY + 424;
const QPoint kExamMenu(70, 349);
const QPoint kRepeatExam(kPageX + 510, kPageY + 351); // 交卷 / 重考本卷
const QPoint kNewExam(kPageX + 380, kPageY + 351);    // 重新出题

// A paper of two judgement questions (both 对) and one single choice (A).
const char* kBank = R"(@chapter 1
name: 道路交通安全法律、法规和规章

@exam 1
subject: 1
cartype: 1
area: -1
paper: 2 1 0

@question 1
chapter: 1
format: 判断
stem: 驾驶机动车在道路上行驶，应当遵守交通信号。
answer: 对
explain: 交通信号必须遵守。

@question 2
chapter: 1
format: 判断
stem: 机动车通过人行横道时，应当减速行驶。
answer: 对
explain: 人行横道前应当减速。

@question 3
chapter: 1
format: 单选
stem: 驾驶中感到困倦时，最安全的做法是什么？
A: 选择安全地点停车休息
B: 打开音响提神，继续驾驶
C: 提高车速，尽快到达目的地
D: 打开车窗吹风后继续长途行驶
answer: A
explain: 疲劳时应当停车休息。
)";

QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QString Exec(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

const QColor kSky(0xA6, 0xCA, 0xF0), kGreen(0xC0, 0xDC, 0xC0), kWhite(Qt::white);
const QColor kButton(0xF0, 0xFB, 0xFF), kPanel(0xE8, 0xF0, 0xF8);

bool IsRed(const QColor& p) {
    return p.red() > 200 && p.green() < 90 && p.blue() < 90;
}

class ExamWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || Tool("xdotool").isEmpty() || Tool("import").isEmpty())
            GTEST_SKIP() << "needs an X display, xdotool and import";
        const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
        if (!QFile::exists(bin + QStringLiteral("/Karvello"))) GTEST_SKIP() << "the program is not built";
        ASSERT_TRUE(dir.isValid());
        prog = dir.filePath(QStringLiteral("prog"));
        QDir().mkpath(prog);
        QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
        // A copy of the program folder with a bank of its own.
        for (const QFileInfo& f : QDir(bin).entryInfoList(QDir::Files)) {
            if (f.fileName() == u"DriveDB.mdb") continue;
            ASSERT_TRUE(QFile::copy(f.absoluteFilePath(), prog + u'/' + f.fileName()));
        }
        QFile::setPermissions(prog + QStringLiteral("/Karvello"),
                              QFile::permissions(bin + QStringLiteral("/Karvello")));
        BankBuildOptions o;
        o.password = ReadDeploymentSettings(prog + QStringLiteral("/Deployment.ini")).databasePassword;
        o.checkExamTotals = false;
        const auto errors =
            BuildBankFromText(QString::fromUtf8(kBank), prog + QStringLiteral("/DriveDB.mdb"), o);
        ASSERT_TRUE(errors.empty()) << FormatBankError(errors.front()).toStdString();
        shots = QCoreApplication::applicationDirPath() + QStringLiteral("/exam-shots");
        QDir().mkpath(shots);
    }
    void TearDown() override {
        if (program && program->state() != QProcess::NotRunning) {
            program->kill();
            program->waitForFinished(5000);
        }
    }

    void Start() {
        program = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
        program->setProcessEnvironment(env);
        program->start(prog + QStringLiteral("/Karvello"), {});
        ASSERT_TRUE(program->waitForStarted());
        window = FindWindow(QStringLiteral("."), QStringLiteral("1020x760"));
        ASSERT_FALSE(window.isEmpty()) << "no main window";
        Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    }
    // A visible window of the program whose name matches `name` (and whose size is `size`).
    QString FindWindow(const QString& name, const QString& size = QString()) {
        for (int tries = 0; tries < 100; ++tries) {
            const QStringList ids =
                Exec(Tool("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                      QString::number(program->processId()), QStringLiteral("--name"), name})
                    .split(u'\n', Qt::SkipEmptyParts);
            for (const QString& id : ids) {
                // The name patterns also match the main window; a dialog is any other.
                if (id == window) continue;
                if (size.isEmpty() ||
                    Exec(Tool("xdotool"), {QStringLiteral("getwindowgeometry"), id}).contains(size))
                    return id;
            }
            QThread::msleep(100); // another process's window; nothing to wait on but polling
        }
        return {};
    }
    void Xdo(QStringList args) { Exec(Tool("xdotool"), args); }
    void Click(QPoint p) {
        Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(p.x()),
             QString::number(p.y()), QStringLiteral("click"), QStringLiteral("1")});
    }
    void Key(const QString& key) { Xdo({QStringLiteral("key"), key}); }
    QImage Shot(const QString& name, const QString& of = QString()) {
        const QString path = shots + u'/' + name + QStringLiteral(".png");
        Exec(Tool("import"), {QStringLiteral("-window"), of.isEmpty() ? window : of, path});
        return QImage(path);
    }
    QImage ShotWhen(const QString& name, const std::function<bool(const QImage&)>& ok) {
        QImage img;
        for (int i = 0; i < 50; ++i) {
            img = Shot(name);
            if (!img.isNull() && ok(img)) break;
            QThread::msleep(100); // another process draws; screenshots are all we can watch
        }
        return img;
    }
    // Answers the box "确定要交卷？" with its default button, Yes.
    void ConfirmHandIn() {
        const QString box = FindWindow(QStringLiteral("^信息$"));
        ASSERT_FALSE(box.isEmpty()) << "no confirmation";
        Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), box});
        Key(QStringLiteral("Return"));
    }
    // Reads the result window and closes it.
    QImage ReadAndCloseResult(const QString& shotName) {
        const QString result = FindWindow(QStringLiteral("^模拟考试成绩$"), QStringLiteral("400x230"));
        EXPECT_FALSE(result.isEmpty()) << "no result window";
        if (result.isEmpty()) return {};
        const QImage img = Shot(shotName, result);
        Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), result});
        Key(QStringLiteral("Escape"));
        return img;
    }

    static QColor Cell(const QImage& img, int n) {
        const int r = (n - 1) / 15, c = (n - 1) % 15;
        return img.pixelColor(kPageX + 53 * c + 4, kGridTop + 25 * r + 4);
    }
    static bool CellTextRed(const QImage& img, int n) {
        const int r = (n - 1) / 15, c = (n - 1) % 15;
        for (int y = kGridTop + 25 * r + 2; y < kGridTop + 25 * r + 23; ++y)
            for (int x = kPageX + 53 * c + 2; x < kPageX + 53 * c + 50; ++x)
                if (IsRed(img.pixelColor(x, y))) return true;
        return false;
    }
    static bool NewExamShown(const QImage& img) {
        return img.pixelColor(kPageX + 330 + 5, kPageY + 335 + 5) == kButton;
    }

    QTemporaryDir dir;
    QString prog, shots, window;
    std::unique_ptr<QProcess> program;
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
    EXPECT_EQ(result.size(), QSize(400, 230));
    int red = 0;
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x)
            red += IsRed(result.pixelColor(x, y));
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
