// The built program in a real X window against the stand-in server and banner site: the panes are
// read off screenshots, as a learner sees them. Screenshots are kept in tests/online-shots.
#include "OnlineSupport.h"
#include "RealProgram.h"
#include "TestBank.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QPoint kHomeMenu(70, 135);
// A point of each pane (window coordinates): the home page's lower right, the head strip's right.
const QPoint kHomePoint(900, 640), kHeadPoint(900, 50);

// The home banner page is near white there; the "MainPage" picture shows its green verge.
bool homePage(const QImage& i) {
    const QColor c = i.pixelColor(kHomePoint);
    return c.red() > 235 && c.green() > 235 && c.blue() > 235;
}
// The head banner page is a strong blue there; the "Head" picture a pale sky.
bool headPage(const QImage& i) {
    const QColor c = i.pixelColor(kHeadPoint);
    return c.red() < 120 && c.blue() > 200;
}

// Points the program folder's deployment settings at the stand-ins.
bool pointAt(const QString& folder, quint16 dataPort, const QString& bannerBase) {
    QFile f(folder + QStringLiteral("/Deployment.ini"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    QString text = QString::fromLatin1(f.readAll());
    f.close();
    text.replace(QRegularExpression(QStringLiteral("(?m)^Port=.*$")),
                 QStringLiteral("Port=%1").arg(dataPort));
    text.replace(QRegularExpression(QStringLiteral("(?m)^BannerBase=.*$")),
                 QStringLiteral("BannerBase=") + bannerBase);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toLatin1()) > 0;
}

// The main window as it is now, found afresh by its size (docks and tools find it so as well).
QString mainWindow(const TRealProgram& x) {
    const QString now = x.FindWindow(QStringLiteral("."), QStringLiteral("1014x732"), 1000);
    return now.isEmpty() ? x.Window() : now;
}

QImage shotWhen(const TRealProgram& x, const QString& name, const std::function<bool(const QImage&)>& ok) {
    QImage img;
    for (int i = 0; i < 60; ++i) {
        img = x.Shot(name, mainWindow(x));
        if (!img.isNull() && ok(img)) break;
        QThread::msleep(200); // another process draws; screenshots are all we can watch
    }
    return img;
}

TEST(OnlineWindow, TheProgramShowsBothBannerPagesAndThePictureAgainOnceTheServerIsGone) {
    const QString why = TRealProgram::Unavailable();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    TRealProgram x(QStringLiteral("online-shots"));
    using namespace testbank;
    const QString error = x.Prepare(Source().chapter(1, kLawChapter).question(SignalsQuestion(1)).text());
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    auto server = std::make_unique<StandInServer>(QStringList{}, WebRoot());
    ASSERT_TRUE(server->ok());
    ASSERT_TRUE(pointAt(x.ProgramFolder(), server->dataPort(), server->bannerBase()));
    // The user's cache folder, where Qt and the graphics driver would keep compiled shaders.
    QTemporaryDir userCache;
    ASSERT_TRUE(userCache.isValid());
    // As root the engine runs only without its sandbox; under Xvfb without a GPU.
    ASSERT_TRUE(x.StartCommand(x.ProgramFolder() + QStringLiteral("/Karvello"),
                               {QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1"),
                                QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu"),
                                QStringLiteral("XDG_CACHE_HOME=") + userCache.path()}));
    const QImage online =
        shotWhen(x, QStringLiteral("online"), [](const QImage& i) { return homePage(i) && headPage(i); });
    EXPECT_TRUE(homePage(online));
    EXPECT_TRUE(headPage(online));
    // The browser engine came in without the main window being made anew.
    EXPECT_EQ(mainWindow(x), x.Window()) << "the main window's X id changed";
    const QStringList kept = QDir(userCache.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_TRUE(kept.isEmpty()) << "kept in the user's cache folder: " << kept.join(u' ').toStdString();

    server.reset();
    x.Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), mainWindow(x),
           QString::number(kHomeMenu.x()), QString::number(kHomeMenu.y()), QStringLiteral("click"),
           QStringLiteral("1")});
    const QImage offline =
        shotWhen(x, QStringLiteral("server-gone"), [](const QImage& i) { return !homePage(i); });
    EXPECT_FALSE(homePage(offline)) << "the home pane keeps the page";
    EXPECT_TRUE(headPage(offline)) << "the home button checks for the home pane only";
}

} // namespace
