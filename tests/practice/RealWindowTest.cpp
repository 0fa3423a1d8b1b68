// The built program in a real X window, driven with xdotool only: random practice answered by
// keyboard, and a sequential answer that survives the program being killed right after it.
// Screenshots are kept in tests/practice-shots beside the test binary for a look.
#include "BankBuilder.h"
#include "Deployment.h"
#include "LocalDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Places in the main window (window coordinates): the question page starts at (168,108).
constexpr int kPageX = 168, kPageY = 108;
constexpr int kGridTop = kPageY + 424;
const QPoint kRandomMenu(70, 306);
const QPoint kSequentialMenu(70, 263);

// One judgement (对) and one single-choice (A) question.
const char* kBank = R"(@chapter 1
mark: 一
name: 道路交通安全法律、法规和规章
desc: 法律法规

@exam 1
subject: 1
cartype: 1
area: -1
paper: 1 1 0

@question 1
chapter: 1
format: 判断
stem: 驾驶机动车在道路上行驶，应当遵守交通信号。
answer: 对
explain: 交通信号必须遵守。

@question 2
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

class RealWindow : public ::testing::Test {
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
        // A copy of the program folder, so the shipped database stays clean.
        for (const QFileInfo& f : QDir(bin).entryInfoList(QDir::Files)) {
            if (f.fileName() == u"DriveDB.mdb") continue;
            ASSERT_TRUE(QFile::copy(f.absoluteFilePath(), prog + u'/' + f.fileName()));
        }
        QFile::setPermissions(prog + QStringLiteral("/Karvello"),
                              QFile::permissions(bin + QStringLiteral("/Karvello")));
        password = ReadDeploymentSettings(prog + QStringLiteral("/Deployment.ini")).databasePassword;
        BankBuildOptions o;
        o.password = password;
        o.checkExamTotals = false;
        const auto errors =
            BuildBankFromText(QString::fromUtf8(kBank), prog + QStringLiteral("/DriveDB.mdb"), o);
        ASSERT_TRUE(errors.empty()) << FormatBankError(errors.front()).toStdString();
        shots = QCoreApplication::applicationDirPath() + QStringLiteral("/practice-shots");
        QDir().mkpath(shots);
    }
    void TearDown() override { Kill(); }

    void Start() {
        program = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
        env.remove(QStringLiteral("KARVELLO_BOX_LOG"));
        // An instance of its own: other tests may run the program at the same time.
        const QString run = dir.filePath(QStringLiteral("run"));
        QDir().mkpath(run);
        QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
        program->setProcessEnvironment(env);
        program->start(prog + QStringLiteral("/Karvello"), {});
        ASSERT_TRUE(program->waitForStarted());
        // The main window: the visible 1020 x 760 window of the process.
        for (int tries = 0; tries < 100 && window.isEmpty(); ++tries) {
            const QStringList ids =
                Exec(Tool("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                      QString::number(program->processId()), QStringLiteral("--name"), QStringLiteral(".")})
                    .split(u'\n', Qt::SkipEmptyParts);
            for (const QString& id : ids)
                if (Exec(Tool("xdotool"), {QStringLiteral("getwindowgeometry"), id})
                        .contains(QStringLiteral("1020x760")))
                    window = id;
            if (window.isEmpty())
                QThread::msleep(100); // polling for another process's window; nothing to wait on here
        }
        ASSERT_FALSE(window.isEmpty()) << "no main window";
        // Without a window manager activation is refused; the focus is then given directly.
        Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    }
    void Kill() {
        if (program && program->state() != QProcess::NotRunning) {
            program->kill(); // SIGKILL: no close handling at all
            program->waitForFinished(5000);
        }
        window.clear();
    }
    void Xdo(QStringList args) { Exec(Tool("xdotool"), args); }
    void Click(QPoint p) {
        Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(p.x()),
             QString::number(p.y()), QStringLiteral("click"), QStringLiteral("1")});
    }
    // Real key presses (XTEST) to the window that has the focus.
    void Key(const QString& key) { Xdo({QStringLiteral("key"), key}); }
    QImage Shot(const QString& name) {
        const QString path = shots + u'/' + name + QStringLiteral(".png");
        Exec(Tool("import"), {QStringLiteral("-window"), window, path});
        return QImage(path);
    }
    // Waits until the window shows what `ok` looks for, and returns that screenshot.
    QImage ShotWhen(const QString& name, const std::function<bool(const QImage&)>& ok) {
        QImage img;
        for (int i = 0; i < 50; ++i) {
            img = Shot(name);
            if (!img.isNull() && ok(img)) break;
            QThread::msleep(100); // another process draws; screenshots are all we can watch
        }
        return img;
    }
    static QColor Cell(const QImage& img, int n) {
        const int r = (n - 1) / 15, c = (n - 1) % 15;
        return img.pixelColor(kPageX + 53 * c + 4, kGridTop + 25 * r + 4);
    }
    static bool MarkShows(const QImage& img) {
        for (int y = kPageY + 301; y < kPageY + 325; ++y)
            for (int x = kPageX + 454; x < kPageX + 472; ++x) {
                const QColor p = img.pixelColor(x, y);
                if (p.red() > 200 && p.green() < 80 && p.blue() < 80) return true;
            }
        return false;
    }
    // Button A shows only on choice questions.
    static bool ChoiceShown(const QImage& img) {
        return img.pixelColor(kPageX + 626 + 6, kPageY + 289 + 6) == QColor(0xF0, 0xFB, 0xFF);
    }

    QTemporaryDir dir;
    QString prog, shots, password, window;
    std::unique_ptr<QProcess> program;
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
        c.Open(prog + QStringLiteral("/DriveDB.mdb"), password);
        TLocalQuery q;
        q.SQL = QStringLiteral("select MyAnswer from LastOrderSub where SubID=1");
        q.Open(c);
        ASSERT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.FieldByName(QStringLiteral("MyAnswer")).AsString(), QStringLiteral("对"));
    }

    Start();
    Click(kSequentialMenu);
    // "是否要断续上次的顺序练习？" in its own window; Yes is the default button.
    QProcess find;
    find.start(Tool("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--name"), QStringLiteral("^信息$")});
    ASSERT_TRUE(find.waitForFinished(10000)) << "no resume question";
    const QString box =
        QString::fromUtf8(find.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).value(0);
    ASSERT_FALSE(box.isEmpty());
    Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), box});
    Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    Key(QStringLiteral("Return"));
    img = ShotWhen(QStringLiteral("9-resumed"), [](const QImage& i) { return Cell(i, 2) == kSky; });
    EXPECT_EQ(Cell(img, 2), kSky) << "resumed on the first unanswered question";
    EXPECT_EQ(Cell(img, 1), kGreen) << "the answer given before the kill";
    EXPECT_TRUE(ChoiceShown(img));
}

} // namespace
