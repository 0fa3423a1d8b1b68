// The built program on a real X server (of this test program's own): its window as the desktop
// sees it.
#include "ProgramRun.h"
#include "TestTools.h"

#include <gtest/gtest.h>

namespace {

using testtools::Output;

QString xdotool(const QStringList& args) {
    return Output(QStringLiteral("xdotool"), args);
}

} // namespace

TEST(RealWindow, TitleSizeAndPlace) {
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
    EXPECT_EQ(Output(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_CLASS")}),
              QStringLiteral("WM_CLASS(STRING) = \"Karvello\", \"Karvello\""));
    const QString geometry = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
    // The client area; a window manager would add its frame outside it.
    EXPECT_TRUE(geometry.contains(QStringLiteral("WIDTH=1014"))) << geometry.toStdString();
    EXPECT_TRUE(geometry.contains(QStringLiteral("HEIGHT=732"))) << geometry.toStdString();
    p->kill();
    p->waitForFinished(10000);
}
