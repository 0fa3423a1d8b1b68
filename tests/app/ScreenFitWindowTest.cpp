// The built program on laptop screens, each an X server of its own with openbox and, where the
// screen has one, a 32-pixel panel along the bottom (trayer with a strut): the window, title bar
// included, inside the area the panel leaves, at the scale the learner set where that fits.
#include "PrivateDisplay.h"
#include "ProgramRun.h"
#include "TestTools.h"

#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testtools::Output;
using testtools::Tool;
using testtools::WaitUntil;

QList<int> Numbers(const QString& text) {
    QList<int> n;
    static const QRegularExpression number(QStringLiteral("-?\\d+"));
    for (auto it = number.globalMatch(text); it.hasNext();)
        n.push_back(it.next().captured().toInt());
    return n;
}

// Property values of the root window or of a window, as numbers after the '=' (a window's after
// the '#').
QList<int> Cardinals(const QStringList& where, const char* property) {
    const QString out = Output(QStringLiteral("xprop"), where + QStringList{QLatin1String(property)});
    const qsizetype eq = std::max(out.indexOf(u'='), out.indexOf(u'#'));
    return eq < 0 ? QList<int>() : Numbers(out.mid(eq + 1));
}

// The program's main window (the panel also shows its tray icon, named alike).
QString MainWindow(qint64 pid) {
    const QStringList ids =
        Output(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                QString::number(pid), QStringLiteral("--name"), QStringLiteral("V5.07")})
            .split(u'\n', Qt::SkipEmptyParts);
    static const QRegularExpression width(QStringLiteral("Width:\\s+(\\d+)"));
    for (const QString& id : ids)
        if (width.match(Output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id}))
                .captured(1)
                .toInt() >= 1000)
            return id;
    return {};
}

class Desktop {
public:
    QString Start(const char* screen, int panel) {
        if (QString why = display_.Start(screen); !why.isEmpty()) return why;
        wm_.start(Tool("openbox"), {});
        if (!WaitUntil(
                [] { return !Cardinals({QStringLiteral("-root")}, "_NET_SUPPORTING_WM_CHECK").isEmpty(); }))
            return QStringLiteral("openbox did not start");
        const int height = Numbers(QLatin1String(screen)).value(1);
        if (panel > 0) {
            panel_.start(Tool("trayer"),
                         {QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--widthtype"),
                          QStringLiteral("percent"), QStringLiteral("--width"), QStringLiteral("100"),
                          QStringLiteral("--heighttype"), QStringLiteral("pixel"), QStringLiteral("--height"),
                          QString::number(panel), QStringLiteral("--SetDockType"), QStringLiteral("true"),
                          QStringLiteral("--SetPartialStrut"), QStringLiteral("true")});
            if (!WaitUntil([&] { return WorkArea().value(3) == height - panel; }))
                return QStringLiteral("the panel's strut did not reach the work area");
        }
        return {};
    }
    ~Desktop() {
        for (QProcess* p : {&panel_, &wm_})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    }
    // x, y, width, height of the first desktop's work area.
    static QList<int> WorkArea() { return Cardinals({QStringLiteral("-root")}, "_NET_WORKAREA").mid(0, 4); }

private:
    TPrivateDisplay display_;
    QProcess wm_, panel_;
};

struct Screen {
    const char* name;
    const char* size;
    int panel;
    const char* scale; // QT_SCALE_FACTOR, or none
    int width, height; // the window's client size in screen pixels
    bool asAlways;     // centred in the area, as it always was
};

// The shown main window: its frame extents (left, right, top, bottom) and what xwininfo says of it.
struct Shown {
    QList<int> frame;
    QString info;
};

void WaitForTheWindow(ProgramCopy& prog, Shown& shown, std::unique_ptr<QProcess>& p) {
    p = prog.start(QStringLiteral("report"), QStringLiteral("yes"), QStringLiteral("xcb"));
    QString out;
    ASSERT_TRUE(WaitShown(*p, out)) << out.toStdString();
    const QString id = MainWindow(p->processId());
    ASSERT_FALSE(id.isEmpty());
    ASSERT_TRUE(WaitUntil([&] {
        shown.frame = Cardinals({QStringLiteral("-id"), id}, "_NET_FRAME_EXTENTS");
        return shown.frame.size() == 4;
    }));
    shown.info = Output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
}

} // namespace

TEST(ScreenFitWindow, TheWindowAndItsTitleBarAreOnScreen) {
    for (const char* t : {"openbox", "trayer", "xprop", "xwininfo"})
        if (Tool(t).isEmpty()) GTEST_SKIP() << "needs " << t;
    const QByteArray display = qgetenv("DISPLAY");
    ProgramCopy prog;
    ASSERT_TRUE(prog.ok() && prog.addGoodDatabase());
    const Screen screens[] = {
        // Fits: the window as it always was, centred in the area.
        {"1920 x 1080 with a panel", "1920x1080x24", 32, nullptr, 1014, 732, true},
        // Fits unscaled, but centred its frame's bottom would be off the screen.
        {"1366 x 768", "1366x768x24", 0, nullptr, 1014, 732, false},
        {"1920 x 1080 with a panel at 150 %", "1920x1080x24", 32, "1.5", 1420, 1025, false},
        {"1366 x 768 at 125 %", "1366x768x24", 0, "1.25", 1034, 747, false},
        {"1366 x 768 at 200 %", "1366x768x24", 0, "2", 1034, 747, false},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        Desktop desktop;
        const QString why = desktop.Start(s.size, s.panel);
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        prog.setEnv(QStringLiteral("QT_SCALE_FACTOR"), s.scale ? QLatin1String(s.scale) : QString());
        Shown shown;
        std::unique_ptr<QProcess> p;
        ASSERT_NO_FATAL_FAILURE(WaitForTheWindow(prog, shown, p));
        const QList<int>& frame = shown.frame;
        const QString& info = shown.info;
        auto field = [&info](const char* name) {
            const QRegularExpression re(QLatin1String(name) + QStringLiteral(":\\s+(-?\\d+)"));
            return re.match(info).captured(1).toInt();
        };
        const int x = field("Absolute upper-left X"), y = field("Absolute upper-left Y");
        EXPECT_EQ(field("Width"), s.width);
        EXPECT_EQ(field("Height"), s.height);
        const QList<int> area = Desktop::WorkArea();
        ASSERT_EQ(area.size(), 4);
        // The frame (left, right, top, bottom) around the client, inside the work area.
        EXPECT_GE(x - frame[0], area[0]);
        EXPECT_GE(y - frame[2], area[1]) << "title bar off the screen";
        EXPECT_LE(x + s.width + frame[1], area[0] + area[2]);
        EXPECT_LE(y + s.height + frame[3], area[1] + area[3]) << "bottom under the panel or off the screen";
        if (s.asAlways) {
            // The place it always had: the area's centre, frame outside.
            EXPECT_EQ(x - frame[0], (area[0] * 2 + area[2] - 1) / 2 - 507);
            EXPECT_EQ(y - frame[2], (area[1] * 2 + area[3] - 1) / 2 - 366);
        }
        p->kill();
        p->waitForFinished(5000);
    }
    qputenv("DISPLAY", display);
}

TEST(ScreenFitWindow, TooSmallAtFullSizeKeepsTheTitleBarOnScreen) {
    for (const char* t : {"openbox", "trayer", "xprop", "xwininfo"})
        if (Tool(t).isEmpty()) GTEST_SKIP() << "needs " << t;
    const QByteArray display = qgetenv("DISPLAY");
    ProgramCopy prog;
    ASSERT_TRUE(prog.ok() && prog.addGoodDatabase());
    {
        Desktop desktop;
        const QString why = desktop.Start("1366x768x24", 32);
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        Shown shown;
        std::unique_ptr<QProcess> p;
        ASSERT_NO_FATAL_FAILURE(WaitForTheWindow(prog, shown, p));
        const QList<int>& frame = shown.frame;
        const QString& info = shown.info;
        // Unscaled (Qt draws widgets at no less than one pixel per pixel), its frame at the top.
        EXPECT_TRUE(info.contains(QStringLiteral("Width: 1014")) &&
                    info.contains(QStringLiteral("Height: 732")))
            << info.toStdString();
        const QRegularExpression top(QStringLiteral("Absolute upper-left Y:\\s+(\\d+)"));
        EXPECT_EQ(top.match(info).captured(1).toInt() - frame[2], Desktop::WorkArea().value(1));
        p->kill();
        p->waitForFinished(5000);
    }
    qputenv("DISPLAY", display);
}
