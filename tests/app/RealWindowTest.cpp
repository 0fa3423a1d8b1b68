// The built program on a real X server (the Xvfb of ./test): its window as the desktop sees it.
#include "ProgramRun.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

QString run(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(10000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString xdotool(const QStringList& args) {
    return run(QStringLiteral("xdotool"), args);
}

} // namespace

TEST(RealWindow, TitleSizeAndPlace) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no X server";
    ProgramCopy prog;
    ASSERT_TRUE(prog.ok() && prog.addGoodDatabase());
    auto p = prog.start(QStringLiteral("report"), QStringLiteral("yes"), QStringLiteral("xcb"));
    QString out;
    ASSERT_TRUE(WaitShown(*p, out));
    // The window whose caption is the selected bank's.
    const QString id =
        xdotool({QStringLiteral("search"), QStringLiteral("--pid"), QString::number(p->processId()),
                 QStringLiteral("--name"), QStringLiteral("V5.07")})
            .split(u'\n')
            .value(0);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(xdotool({QStringLiteral("getwindowname"), id}),
              QStringLiteral("Vorlenta2013标准版V5.07  （小车类C1/C2/C3/C4/C5）【北京市】【科目一】"));
    // Docks link the window to the menu entry by its class, the entry's StartupWMClass.
    EXPECT_EQ(run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_CLASS")}),
              QStringLiteral("WM_CLASS(STRING) = \"Karvello\", \"Karvello\""));
    const QString geometry = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    // The client area; a window manager would add its frame outside it.
    EXPECT_TRUE(geometry.contains(QStringLiteral("WIDTH=1014"))) << geometry.toStdString();
    EXPECT_TRUE(geometry.contains(QStringLiteral("HEIGHT=732"))) << geometry.toStdString();
    p->kill();
    p->waitForFinished(10000);
}
