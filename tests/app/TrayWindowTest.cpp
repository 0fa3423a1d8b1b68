// The built program on an X server of its own with a window manager (openbox) and a real XEmbed
// notification area (trayer), driven from outside with xdotool: the tray icon and its menu, the key
// dialog, keypad keys answering, and the quit request sent by another process. Screenshots are kept
// in tests/tray-shots beside the test binary for a look.
#include "LocalDatabase.h"
#include "RealProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

QString Exec(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// An X server of this test alone (other tests keep the shared one), its window manager and its
// notification area, which can be stopped and started again.
class PrivateDesktop : public ::testing::Environment {
public:
    static inline QString why; // empty when the desktop runs

    void SetUp() override {
        for (const char* t : {"Xvfb", "openbox", "trayer", "xdotool", "import"})
            if (Tool(t).isEmpty()) {
                why = QStringLiteral("needs Xvfb, openbox, trayer, xdotool and import");
                return;
            }
        x_ = std::make_unique<QProcess>();
        x_->start(Tool("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                 QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                 QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray number;
        QElapsedTimer t;
        t.start();
        while (!number.contains('\n') && t.elapsed() < 20000 && x_->waitForReadyRead(1000))
            number += x_->readAllStandardOutput();
        if (!number.contains('\n')) {
            why = QStringLiteral("Xvfb did not start");
            return;
        }
        qputenv("DISPLAY", ":" + number.trimmed());
        wm_ = std::make_unique<QProcess>();
        wm_->start(Tool("openbox"), {});
        wm_->waitForStarted();
        // The window manager is up once it owns the screen's selection; a short settle suffices.
        QThread::msleep(500);
    }
    void TearDown() override {
        StopTray();
        for (auto* p : {wm_.get(), x_.get()})
            if (p && p->state() != QProcess::NotRunning) {
                p->terminate();
                p->waitForFinished(5000);
            }
    }

    static void StartTray() {
        StopTray();
        tray_ = std::make_unique<QProcess>();
        tray_->start(Tool("trayer"),
                     {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                      QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                      QStringLiteral("--width"), QStringLiteral("200"), QStringLiteral("--heighttype"),
                      QStringLiteral("pixel"), QStringLiteral("--height"), QStringLiteral("30"),
                      QStringLiteral("--transparent"), QStringLiteral("false")});
        tray_->waitForStarted();
    }
    static void StopTray() {
        if (tray_ && tray_->state() != QProcess::NotRunning) {
            tray_->kill();
            tray_->waitForFinished(5000);
        }
        tray_.reset();
    }

private:
    std::unique_ptr<QProcess> x_, wm_;
    static inline std::unique_ptr<QProcess> tray_;
};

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

class TrayWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrivateDesktop::why.isEmpty()) GTEST_SKIP() << PrivateDesktop::why.toStdString();
        const QString why = TRealProgram::Unavailable();
        if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(fake.isValid());
        const QString error = x.Prepare(QString::fromUtf8(kBank));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The default keys, whatever the build folder's settings file holds.
        QFile ini(x.ProgramFolder() + QStringLiteral("/Configure.ini"));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("\r\n[Keyboard]\r\nA=7\r\nB=8\r\nC=9\r\nD=5\r\nRight=4\r\nWrong=6\r\nLast=0\r\nNext=1\r\n");
        ini.close();
        // The desktop's URL handler, as the program finds it on its PATH: it notes what it opens.
        QFile opener(fake.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$KV_OPENED\"\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override { PrivateDesktop::StopTray(); }

    bool Start() {
        return x.StartCommand(x.ProgramFolder() + QStringLiteral("/Karvello"),
                              {QStringLiteral("PATH=") + fake.path() + u':' + qEnvironmentVariable("PATH"),
                               QStringLiteral("KV_OPENED=") + fake.filePath(QStringLiteral("opened"))});
    }
    QString Opened() const {
        QFile f(fake.filePath(QStringLiteral("opened")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }

    // The program's windows that are mapped now.
    QStringList Visible() const {
        return Exec(Tool("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                     QString::number(x.ProcessId()), QStringLiteral("--classname"), QStringLiteral(".")})
            .split(u'\n', Qt::SkipEmptyParts);
    }
    static QRect Geometry(const QString& window) {
        const QString g = Exec(Tool("xdotool"), {QStringLiteral("getwindowgeometry"), window});
        const auto m =
            QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)"),
                               QRegularExpression::DotMatchesEverythingOption)
                .match(g);
        if (!m.hasMatch()) return {};
        return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                     m.captured(4).toInt());
    }
    static QPoint Mouse() {
        const QString s = Exec(Tool("xdotool"), {QStringLiteral("getmouselocation")});
        const auto m = QRegularExpression(QStringLiteral("x:(\\d+) y:(\\d+)")).match(s);
        return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint();
    }
    // The icon in the notification area (its window is named after the application).
    QString Icon(int waitMs = 10000) const {
        return x.FindWindow(QStringLiteral("^Vorlenta2013标准版$"), {}, waitMs);
    }
    bool IconInTray(const QString& icon) const {
        const QRect g = Geometry(icon);
        // trayer: 200 x 30 at the bottom right of the 1280 x 1024 screen.
        return g.width() >= 16 && g.height() >= 16 && g.height() <= 30 && g.left() >= 1080 &&
               g.right() < 1280 && g.top() >= 994 && g.bottom() < 1024;
    }
    void ClickIcon(const QString& icon, const char* button, int repeat = 1) const {
        const QRect g = Geometry(icon);
        x.Xdo({QStringLiteral("mousemove"), QString::number(g.center().x()), QString::number(g.center().y()),
               QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(repeat),
               QString::fromLatin1(button)});
    }
    bool MainShown() const { return Visible().contains(x.Window()); }
    void Minimise() {
        x.Xdo({QStringLiteral("windowminimize"), QStringLiteral("--sync"), x.Window()});
        for (int i = 0; i < 150 && MainShown(); ++i)
            QThread::msleep(100);
        ASSERT_FALSE(MainShown()) << "minimised";
    }
    bool WaitMainShown() const {
        for (int i = 0; i < 150; ++i) {
            if (MainShown()) return true;
            QThread::msleep(100); // another process's window: nothing to wait on but polling
        }
        return false;
    }
    // The program's visible windows other than the main window and the icon (a menu, a box). The
    // notification area's panel that holds the icon is listed with the program's; it is left out.
    QStringList Others(const QString& icon) const {
        QStringList out;
        for (const QString& w : Visible())
            if (w != x.Window() && w != icon &&
                Exec(Tool("xdotool"), {QStringLiteral("getwindowname"), w}) != u"panel")
                out << w;
        return out;
    }
    QString Popup(const QString& icon, int tries = 50) const {
        for (int i = 0; i < tries; ++i) {
            const QStringList others = Others(icon);
            if (!others.isEmpty()) return others.front();
            QThread::msleep(100);
        }
        return {};
    }
    // A right click on the icon once nothing else of the program shows; the menu's window. A click
    // that comes while a closing menu still holds the pointer is lost: then once more.
    QString OpenMenu(const QString& icon) const {
        for (int i = 0; i < 30 && !Others(icon).isEmpty(); ++i)
            QThread::msleep(100);
        for (int attempt = 0; attempt < 2; ++attempt) {
            ClickIcon(icon, "3");
            const QString menu = Popup(icon, 30);
            if (!menu.isEmpty()) return menu;
        }
        return {};
    }
    // The sequential answer stored for question `subId` ("?" while the program holds the database).
    QString StoredAnswer(int subId) const {
        try {
            TLocalConnection c;
            c.Open(x.ProgramFolder() + QStringLiteral("/DriveDB.mdb"), x.DatabasePassword());
            TLocalQuery q;
            q.SQL = QStringLiteral("select MyAnswer from LastOrderSub where SubID=%1").arg(subId);
            q.Open(c);
            return q.RecordCount() == 1 ? q.FieldByName(QStringLiteral("MyAnswer")).AsString()
                                        : QStringLiteral("?");
        } catch (const std::exception&) {
            return QStringLiteral("?");
        }
    }
    // The stored answer once the program has written it (or a few seconds went by).
    QString WaitStoredAnswer(int subId) const {
        QString a;
        for (int i = 0; i < 150; ++i) {
            a = StoredAnswer(subId);
            if (!a.isEmpty() && a != u"?") break;
            QThread::msleep(100); // another process writes; polling is all there is
        }
        return a;
    }
    int QuitCommand() const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), x.RuntimeFolder());
        p.setProcessEnvironment(env);
        p.start(x.ProgramFolder() + QStringLiteral("/karvello-quit"), {});
        if (!p.waitForFinished(10000)) return -1;
        return p.exitCode();
    }
    // A file in the program's cache folder, made as the packs make theirs.
    QString PutInCache() const {
        const QString folder = x.TempFolder() + QStringLiteral("/Karvello");
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile f(folder + QStringLiteral("/Head.jpg"));
        f.open(QIODevice::WriteOnly);
        f.write("jpeg");
        return f.fileName();
    }

    QTemporaryDir fake;
    TRealProgram x{QStringLiteral("tray-shots")};
};

} // namespace

TEST_F(TrayWindow, IconMenuAndDialog) {
    ASSERT_TRUE(Start()) << "no main window";
    // The notification area comes after the program, then restarts: the icon is there each time.
    PrivateDesktop::StartTray();
    QString icon = Icon(20000);
    ASSERT_FALSE(icon.isEmpty()) << "no icon in the notification area";
    EXPECT_TRUE(IconInTray(icon))
        << Exec(Tool("xdotool"), {QStringLiteral("getwindowgeometry"), icon}).toStdString();
    PrivateDesktop::StartTray();
    QThread::msleep(1000);
    icon = Icon(20000);
    ASSERT_FALSE(icon.isEmpty()) << "no icon after the notification area restarted";
    for (int i = 0; i < 100 && !IconInTray(icon); ++i) {
        QThread::msleep(100);
        icon = Icon();
    }
    EXPECT_TRUE(IconInTray(icon));
    x.Shot(QStringLiteral("tray"), QStringLiteral("root"));

    // A left click, and a double click, bring the minimised window back.
    Minimise();
    ClickIcon(icon, "1");
    EXPECT_TRUE(WaitMainShown()) << "left click";
    Minimise();
    ClickIcon(icon, "1", 2);
    EXPECT_TRUE(WaitMainShown()) << "double click";

    // A right click opens the menu at the mouse; Escape closes it.
    const QString menu = OpenMenu(icon);
    ASSERT_FALSE(menu.isEmpty()) << "no menu";
    const QRect m = Geometry(menu);
    const QPoint mouse = Mouse();
    // At the mouse; at the screen's bottom right it opens above it and stays on the screen.
    EXPECT_TRUE(m.adjusted(-3, -3, 3, 3).contains(mouse)) << "menu at the mouse";
    EXPECT_LE(std::abs(mouse.y() - m.bottom()), 3) << "opens upwards from the mouse";
    EXPECT_LE(m.right(), 1279);
    EXPECT_GE(m.height(), 4 * 18) << "four items";
    x.Shot(QStringLiteral("tray-menu"), QStringLiteral("root"));
    x.Key(QStringLiteral("Escape"));
    for (int i = 0; i < 150 && Visible().contains(menu); ++i)
        QThread::msleep(100);
    EXPECT_FALSE(Visible().contains(menu));

    // "键盘设置(&K)" from the minimised program: the window comes back and the dialog opens on it.
    Minimise();
    ASSERT_FALSE(OpenMenu(icon).isEmpty());
    x.Key(QStringLiteral("k"));
    const QString dialog = x.FindWindow(QStringLiteral("^键盘设置$"), QStringLiteral("449x412"));
    ASSERT_FALSE(dialog.isEmpty()) << "no key settings dialog of 449 x 412";
    EXPECT_TRUE(MainShown());
    // Asked for centred on the main window; the window manager has the last word while the main
    // window is still coming back from the minimised state, so only "on it" is required here.
    // The main window's place is read again until the window manager has settled it.
    QRect d = Geometry(dialog), w = Geometry(x.Window());
    for (int i = 0; i < 50 && !w.intersects(d); ++i) {
        QThread::msleep(100);
        d = Geometry(dialog);
        w = Geometry(x.Window());
    }
    EXPECT_TRUE(w.intersects(d)) << "on the main window";
    EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(d));
    const QImage shot = x.Shot(QStringLiteral("key-dialog"), dialog);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(0xED, 0xF7, 0xF5));
    EXPECT_EQ(shot.pixelColor(14, 14), QColor(0xC0, 0xDC, 0xFF)) << "the panel's border";
    EXPECT_EQ(shot.pixelColor(40, 30), QColor(Qt::white)) << "the panel";
    x.Focus(dialog);
    x.Key(QStringLiteral("Escape"));
    for (int i = 0; i < 150 && Visible().contains(dialog); ++i)
        QThread::msleep(100);
    EXPECT_FALSE(Visible().contains(dialog));

    // "Vorlenta网(&T)" hands the site to the desktop's URL handler.
    ASSERT_FALSE(OpenMenu(icon).isEmpty());
    x.Key(QStringLiteral("t"));
    for (int i = 0; i < 150 && Opened().isEmpty(); ++i)
        QThread::msleep(100);
    EXPECT_EQ(Opened(), QStringLiteral("http://www.karvello.cn"));

    // "退出系统(&Q)" asks; No keeps the program running.
    ASSERT_FALSE(OpenMenu(icon).isEmpty());
    x.Key(QStringLiteral("q"));
    QString box = x.FindWindow(QStringLiteral("^信息$"));
    ASSERT_FALSE(box.isEmpty()) << "no question";
    x.Focus(box);
    x.Key(QStringLiteral("Escape"));
    QThread::msleep(1500);
    EXPECT_FALSE(x.WaitEnded(0)) << "No keeps the program running";
    EXPECT_TRUE(MainShown());

    // The quit request while the question is open: the program ends, the cache stays.
    ASSERT_FALSE(OpenMenu(icon).isEmpty());
    x.Key(QStringLiteral("q"));
    box = x.FindWindow(QStringLiteral("^信息$"));
    ASSERT_FALSE(box.isEmpty());
    const QString cached = PutInCache();
    EXPECT_EQ(QuitCommand(), 0);
    EXPECT_TRUE(x.WaitEnded(10000)) << "ended by the request";
    EXPECT_TRUE(QFile::exists(cached));
}

TEST_F(TrayWindow, KeyPageLayout) {
    ASSERT_TRUE(Start()) << "no main window";
    // The menu button "键盘设置", three below "顺序练习".
    x.Click(TRealProgram::kSequentialMenu + QPoint(0, 3 * 40));
    // The page starts where the question page does.
    const int px = TRealProgram::kPageX, py = TRealProgram::kPageY;
    const QImage img = x.ShotWhen(QStringLiteral("key-page"), [&](const QImage& i) {
        return i.pixelColor(px + 24 + 400, py + 24 + 17) != QColor(Qt::white);
    });
    ASSERT_FALSE(img.isNull());
    auto white = [&](int x, int y) { return img.pixelColor(px + x, py + y) == QColor(Qt::white); };
    // The heading panel at 24,24, 782 x 35, on the white page.
    EXPECT_TRUE(white(20, 40));
    EXPECT_FALSE(white(26, 26));
    EXPECT_FALSE(white(24 + 780, 24 + 33));
    EXPECT_TRUE(white(24 + 785, 40));
    EXPECT_TRUE(white(400, 24 + 38));
    // Each chooser's box starts at its x, on its label's line; the text between is the label's.
    const int ys[] = {97, 129, 161, 193, 241, 273, 321, 353};
    for (int i = 0; i < 8; ++i) {
        const int cx = i < 6 ? 215 : 356, cy = ys[i] + 7;
        EXPECT_TRUE(white(cx - 3, cy)) << "before chooser " << i;
        EXPECT_FALSE(white(cx + 3, cy)) << "inside chooser " << i;
        EXPECT_FALSE(white(cx + 100, cy)) << "inside chooser " << i;
        EXPECT_TRUE(white(cx + 105 + 2, cy - 9)) << "after chooser " << i;
    }
    // The two buttons, 120 x 40.
    for (int by : {173, 245}) {
        EXPECT_FALSE(white(566 + 60, by + 3));
        EXPECT_TRUE(white(566 + 124, by + 20));
        EXPECT_TRUE(white(566 + 60, by + 43));
    }
}

TEST_F(TrayWindow, KeypadKeysAnswerOnlyWithNumLock) {
    ASSERT_TRUE(Start()) << "no main window";
    x.Click(TRealProgram::kSequentialMenu);
    QThread::msleep(500);
    x.Focus(x.Window());
    // Num Lock off (as on a new X server): keypad 7 is Home and answers nothing; nor does the digit
    // row. For a keypad digit xdotool presses Num Lock, which toggles it: it must be off before, and
    // is on after.
    x.Key(QStringLiteral("KP_Home"));
    x.Key(QStringLiteral("4"));
    QThread::msleep(600);
    EXPECT_EQ(StoredAnswer(1), QString());
    x.Key(QStringLiteral("KP_4")); // 对, right: on to question 2 after the pause
    EXPECT_EQ(WaitStoredAnswer(1), QStringLiteral("对"));
    QThread::msleep(800);
    x.Key(QStringLiteral("7"));
    QThread::msleep(600);
    EXPECT_EQ(StoredAnswer(2), QString()) << "the digit row answers nothing";
    x.Key(QStringLiteral("Num_Lock")); // off again
    x.Key(QStringLiteral("KP_7"));
    EXPECT_EQ(WaitStoredAnswer(2), QStringLiteral("A"));
    x.Shot(QStringLiteral("keypad-answered"));
}

TEST_F(TrayWindow, QuitRequestFromAnotherProcess) {
    ASSERT_TRUE(Start()) << "no main window";
    PrivateDesktop::StartTray();
    const QString icon = Icon(20000);
    ASSERT_FALSE(icon.isEmpty());
    const QString cached = PutInCache();
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(QuitCommand(), 0);
    EXPECT_FALSE(x.WaitEnded(700)) << "about a second later, not at once";
    EXPECT_EQ(Others(icon), QStringList()) << "no question";
    EXPECT_TRUE(x.WaitEnded(10000));
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_TRUE(QFile::exists(cached)) << "the cache folder is left in place";
    EXPECT_EQ(QuitCommand(), 1) << "nothing runs any more";
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new PrivateDesktop);
    return RUN_ALL_TESTS();
}
