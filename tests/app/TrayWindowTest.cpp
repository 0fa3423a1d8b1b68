// The built program on an X server of its own with a window manager (openbox) and a real XEmbed
// notification area (trayer), driven from outside with xdotool: the tray icon and its menu, the key
// dialog, keypad keys answering, and the quit request sent by another process. Screenshots are kept
// in tests/tray-shots beside the test binary for a look.
#include "LocalDatabase.h"
#include "PrivateDisplay.h"
#include "RealProgram.h"
#include "TestFiles.h"
#include "TestTools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testtools::Tool;
using testtools::WaitUntil;

QString Exec(const QString& program, const QStringList& args) {
    return testtools::Output(program, args);
}

// On the X server of this test program (kv_xwindow_support): its window manager and its
// notification area, which can be stopped and started again.
class PrivateDesktop : public ::testing::Environment {
public:
    static inline QString why; // empty when the desktop runs

    void SetUp() override {
        for (const char* t : {"openbox", "trayer", "xprop"})
            if (Tool(t).isEmpty()) {
                why = QStringLiteral("needs openbox, trayer and xprop");
                return;
            }
        wm_ = std::make_unique<QProcess>();
        wm_->start(Tool("openbox"), {});
        wm_->waitForStarted();
        // The window manager is up once it names its check window on the root window.
        if (!WaitUntil([] {
                return Exec(Tool("xprop"),
                            {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QStringLiteral("window id"));
            }))
            why = QStringLiteral("openbox did not start");
    }
    void TearDown() override {
        StopTray();
        if (wm_ && wm_->state() != QProcess::NotRunning) {
            wm_->terminate();
            wm_->waitForFinished(5000);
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
        // Its panel shows once it holds the notification area's selection.
        WaitUntil([] {
            return !Exec(Tool("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--pid"), QString::number(tray_->processId()),
                                           QStringLiteral("--name"), QStringLiteral("^panel$")})
                        .isEmpty();
        });
    }
    static void StopTray() {
        if (tray_ && tray_->state() != QProcess::NotRunning) {
            tray_->kill();
            tray_->waitForFinished(5000);
        }
        tray_.reset();
    }

private:
    std::unique_ptr<QProcess> wm_;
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
        testfiles::AppendConfigureIni(
            x.ProgramFolder(),
            "\r\n[Keyboard]\r\nA=7\r\nB=8\r\nC=9\r\nD=5\r\nRight=4\r\nWrong=6\r\nLast=0\r\nNext=1\r\n");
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
        ASSERT_TRUE(WaitUntil([&] { return !MainShown(); })) << "minimised";
    }
    bool WaitMainShown() const {
        return WaitUntil([&] { return MainShown(); });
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
    QString Popup(const QString& icon, int waitMs = 5000) const {
        QString popup;
        WaitUntil(
            [&] {
                popup = Others(icon).value(0);
                return !popup.isEmpty();
            },
            waitMs);
        return popup;
    }
    // A right click on the icon once nothing else of the program shows; the menu's window. A click
    // that comes while a closing menu still holds the pointer is lost: then once more.
    QString OpenMenu(const QString& icon) const {
        WaitUntil([&] { return Others(icon).isEmpty(); }, 3000);
        for (int attempt = 0; attempt < 2; ++attempt) {
            ClickIcon(icon, "3");
            const QString menu = Popup(icon, 3000);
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
        WaitUntil([&] {
            a = StoredAnswer(subId);
            return !a.isEmpty() && a != u"?";
        });
        return a;
    }
    // Whether question `subId` got an answer within `ms` (none should come).
    bool AnsweredWithin(int subId, int ms) const {
        return WaitUntil(
            [&] {
                const QString a = StoredAnswer(subId);
                return !a.isEmpty() && a != u"?";
            },
            ms);
    }
    // Question n current in the grid (its cell light blue).
    void WaitCurrent(int n, const QString& shot) const {
        const QImage img = x.ShotWhen(
            shot, [n](const QImage& i) { return TRealProgram::Cell(i, n) == QColor(0xA6, 0xCA, 0xF0); });
        ASSERT_EQ(TRealProgram::Cell(img, n), QColor(0xA6, 0xCA, 0xF0)) << "question " << n << " current";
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
    icon = Icon(20000);
    ASSERT_FALSE(icon.isEmpty()) << "no icon after the notification area restarted";
    WaitUntil([&] {
        icon = Icon();
        return IconInTray(icon);
    });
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
    EXPECT_TRUE(WaitUntil([&] { return !Visible().contains(menu); })) << "menu closed";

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
    QRect d, w;
    WaitUntil(
        [&] {
            d = Geometry(dialog);
            w = Geometry(x.Window());
            return w.intersects(d);
        },
        5000);
    EXPECT_TRUE(w.intersects(d)) << "on the main window";
    EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(d));
    const QImage shot = x.Shot(QStringLiteral("key-dialog"), dialog);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(0xED, 0xF7, 0xF5));
    EXPECT_EQ(shot.pixelColor(14, 14), QColor(0xC0, 0xDC, 0xFF)) << "the panel's border";
    EXPECT_EQ(shot.pixelColor(40, 30), QColor(Qt::white)) << "the panel";
    x.Focus(dialog);
    x.Key(QStringLiteral("Escape"));
    EXPECT_TRUE(WaitUntil([&] { return !Visible().contains(dialog); })) << "dialog closed";

    // "Vorlenta网(&T)" hands the site to the desktop's URL handler.
    ASSERT_FALSE(OpenMenu(icon).isEmpty());
    x.Key(QStringLiteral("t"));
    WaitUntil([&] { return !Opened().isEmpty(); });
    EXPECT_EQ(Opened(), QStringLiteral("http://www.karvello.cn"));

    // "退出系统(&Q)" asks; No keeps the program running.
    ASSERT_FALSE(OpenMenu(icon).isEmpty());
    x.Key(QStringLiteral("q"));
    QString box = x.FindWindow(QStringLiteral("^信息$"));
    ASSERT_FALSE(box.isEmpty()) << "no question";
    x.Focus(box);
    x.Key(QStringLiteral("Escape"));
    // A quit would come a second after the answer.
    EXPECT_FALSE(x.WaitEnded(1500)) << "No keeps the program running";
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
    auto white = [&](int dx, int dy) { return img.pixelColor(px + dx, py + dy) == QColor(Qt::white); };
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
    WaitCurrent(1, QStringLiteral("keypad-start"));
    x.Focus(x.Window());
    // Num Lock off (as on a new X server): keypad 7 is Home and answers nothing; nor does the digit
    // row. For a keypad digit xdotool presses Num Lock, which toggles it: it must be off before, and
    // is on after.
    x.Key(QStringLiteral("KP_Home"));
    x.Key(QStringLiteral("4"));
    EXPECT_FALSE(AnsweredWithin(1, 600));
    x.Key(QStringLiteral("KP_4")); // 对, right: on to question 2 after the pause
    EXPECT_EQ(WaitStoredAnswer(1), QStringLiteral("对"));
    WaitCurrent(2, QStringLiteral("keypad-moved-on"));
    x.Key(QStringLiteral("7"));
    EXPECT_FALSE(AnsweredWithin(2, 600)) << "the digit row answers nothing";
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
    return RunRealWindowTests(argc, argv, false, new PrivateDesktop);
}
