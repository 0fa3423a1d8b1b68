// The built program in a real X window against the stand-in server and banner site: the panes are
// read off screenshots, as a learner sees them. Screenshots are kept in tests/online-shots.
#include "OnlineSupport.h"
#include "RealProgram.h"
#include "TestBank.h"
#include "TestTools.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QPoint kHomeMenu(70, 135), kChapterMenu(70, 215);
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
    testtools::WaitUntil(
        [&] {
            img = x.Shot(name, mainWindow(x));
            return !img.isNull() && ok(img);
        },
        20000, 200);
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

// The program folder as on a system without the browser engine: the web helper is there, the
// engine's libraries it needs are not (their names in its dependency list point at nothing).
bool withoutEngine(const QString& folder) {
    QFile f(folder + QStringLiteral("/karvello-web"));
    if (!f.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = f.readAll();
    const qsizetype before = bytes.count("libQt6WebEngine");
    bytes.replace("libQt6WebEngine", "libQt6WebEngin_");
    return before > 0 && f.seek(0) && f.write(bytes) == bytes.size();
}

// Passes the program's connections on to the data server and tells when one has been answered:
// from then on the program knows the server is there.
class Relay {
public:
    explicit Relay(quint16 to)
        : server_([this, to](int fd, const std::atomic<bool>& stop) { pass(fd, to, stop); }) {}
    quint16 port() const { return server_.port(); }
    bool answered() const { return answered_; }

private:
    void pass(int client, quint16 to, const std::atomic<bool>& stop) {
        const int up = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(to);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(up, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            char buf[4096];
            for (bool open = true; open && !stop;) {
                pollfd p[2] = {{client, POLLIN, 0}, {up, POLLIN, 0}};
                if (::poll(p, 2, 20) <= 0) continue;
                for (int i = 0; i < 2 && open; ++i) {
                    if (!p[i].revents) continue;
                    const ssize_t n = ::read(p[i].fd, buf, sizeof buf);
                    open = n > 0 && ::write(p[1 - i].fd, buf, static_cast<size_t>(n)) == n;
                    if (open && i == 1) answered_ = true;
                }
            }
        }
        ::close(up);
    }
    std::atomic<bool> answered_{false};
    ScriptedServer server_;
};

bool mapsWebEngine(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("WebEngine");
}

} // namespace

// Installed without the browser engine (it is only recommended): with the server there the panes
// keep their pictures, and the program works on.
TEST(OnlineWindow, WithoutTheBrowserEngineThePanesKeepTheirPictures) {
    const QString why = TRealProgram::Unavailable();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    TRealProgram x(QStringLiteral("online-shots"));
    using namespace testbank;
    // The chapter with its row of the bank: a bank without chapters keeps the home page.
    const QString error = x.Prepare(
        Source().chapter(1, kLawChapter).exam(1, 1, 1, -1, 1, 0, 0).question(SignalsQuestion(1)).text());
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_TRUE(withoutEngine(x.ProgramFolder()));
    StandInServer server(QStringList{}, WebRoot());
    ASSERT_TRUE(server.ok());
    Relay relay(server.dataPort());
    ASSERT_TRUE(pointAt(x.ProgramFolder(), relay.port(), server.bannerBase()));
    // The engine would be allowed to start (as root only without its sandbox): only its absence
    // keeps it out.
    ASSERT_TRUE(x.StartCommand(x.ProgramFolder() + QStringLiteral("/Karvello"),
                               {QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1"),
                                QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu")}));
    ASSERT_TRUE(testtools::WaitUntil([&] { return relay.answered(); }, 30000, 50))
        << "the connectivity check never reached the server";

    // A page would show half a second after the answer; the pictures stay well past that.
    QImage shot;
    EXPECT_FALSE(testtools::WaitUntil(
        [&] {
            shot = x.Shot(QStringLiteral("no-engine"), mainWindow(x));
            return shot.isNull() || homePage(shot) || headPage(shot);
        },
        2000, 250))
        << (shot.isNull() ? "no screenshot" : "a page showed");
    EXPECT_FALSE(mapsWebEngine(x.ProcessId()));

    // The program answers: the chapter page takes the home picture's place.
    const QColor picture = x.Shot(QStringLiteral("no-engine-home"), mainWindow(x)).pixelColor(kHomePoint);
    x.Click(kChapterMenu);
    const QImage chapters = x.ShotWhen(QStringLiteral("no-engine-chapters"),
                                       [&](const QImage& i) { return i.pixelColor(kHomePoint) != picture; });
    EXPECT_NE(chapters.pixelColor(kHomePoint), picture) << "the chapter page opens";
}
