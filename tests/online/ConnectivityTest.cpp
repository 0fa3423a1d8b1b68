// The connectivity check and the two panes of the main window, with a browser control of our own
// in place of the engine (the engine's own tests are in web_tests).
#include "Deployment.h"
#include "MessageBox.h"
#include "OnlineSupport.h"
#include "Panel.h"
#include "PictureBox.h"
#include "ProgramFolder.h"
#include "RemoteProtocol.h"
#include "SocketConnection.h"
#include "WebHelperView.h"
#include "WebPane.h"
#include "uConnectURLThread.h"
#include "uDataModule.h"
#include "uMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <thread>

namespace {

// A browser control that loads nothing: it records what it is asked and reports each navigation
// as a completed document at once.
struct FakeView : IWebView {
    explicit FakeView(QWidget* parent) : widget(new QLabel(parent)) {
        widget->setObjectName(QStringLiteral("fakeWeb"));
        auto* l = new QVBoxLayout(parent);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(widget);
    }
    QWidget* Widget() override { return widget; }
    void Navigate(const QUrl& url) override {
        urls.push_back(url.toString());
        navigated.start();
        QTimer::singleShot(0, widget, [this] {
            if (complete) complete(true);
        });
    }
    void SetDocumentComplete(std::function<void(bool)> h) override { complete = std::move(h); }
    void RunScript(const QString& script, std::function<void(const QVariant&)>) override {
        scripts.push_back(script);
    }
    void SetMemoryCeiling(qint64, std::function<void()>) override {}
    QLabel* widget;
    std::function<void(bool)> complete;
    QStringList urls, scripts;
    QElapsedTimer navigated;
};

std::vector<FakeView*> g_views;
IWebView* makeFake(QWidget* parent) {
    auto* v = new FakeView(parent);
    g_views.push_back(v);
    return v;
}
FakeView* viewIn(QWidget* host) {
    for (FakeView* v : g_views)
        if (v->widget->parentWidget() == host) return v;
    return nullptr;
}

// Greets, reads the query, waits, then answers with the time: a reachable but slow server.
ScriptedServer::Serve slowTime(int delayMs, std::atomic<int>& accepted) {
    return [delayMs, &accepted](int fd, const std::atomic<bool>& stop) {
        ++accepted;
        remote::TFrameReader r(remote::kMaxRequestBody);
        char buf[4096];
        int frames = 0;
        while (!stop && frames < 2) {
            QByteArray body;
            if (r.Next(body) == remote::TFrameReader::Status::Frame) {
                ++frames;
                if (frames == 2) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                const QByteArray reply = frames == 1
                                             ? remote::EncodeWelcome()
                                             : remote::EncodeRows({QString()}, {{QStringLiteral("now")}});
                (void)::send(fd, reply.constData(), static_cast<std::size_t>(reply.size()), MSG_NOSIGNAL);
                continue;
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            r.Feed(buf, static_cast<std::size_t>(n));
        }
    };
}

class Connectivity : public ::testing::Test {
protected:
    QTemporaryDir program, temp, noDb;
    std::unique_ptr<RecordingBoxes> boxes;
    std::unique_ptr<TdmMain> dm;

    void SetUp() override {
        ASSERT_TRUE(program.isValid() && temp.isValid() && noDb.isValid());
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        SetProgramFolderOverride(program.path());
        DeploymentSettings d;
        d.bannerBase = QStringLiteral("http://127.0.0.1:9/");
        SetDeploymentForTests(d);
        boxes = std::make_unique<RecordingBoxes>();
        // A data module without a database: only its server template is used here.
        dm = std::make_unique<TdmMain>(noDb.path());
        boxes->clear();
        CurrentServer = TServerInfo{QStringLiteral("127.0.0.1"), 0, QStringLiteral("dspClient2")};
        pointAt(0);
        g_views.clear();
        SetWebViewFactoryForTests(makeFake);
        SetWindowMoveForTests(nullptr);
    }
    void TearDown() override {
        SetWebViewFactoryForTests(nullptr);
        SetWindowMoveForTests(nullptr);
        dm.reset();
        SetProgramFolderOverride(QString());
        EXPECT_EQ(TSocketConnection::LiveCount(), 0);
    }
    void pointAt(quint16 port, int timeoutMs = 1500) {
        dm->scServer.Address = QStringLiteral("127.0.0.1");
        dm->scServer.Port = port;
        dm->scServer.ConnectTimeoutMs = timeoutMs;
    }
    static bool showsWeb(QWidget* picture, QWidget* browser) {
        return browser->isVisible() && !picture->isVisible();
    }
    static bool showsPicture(QWidget* picture, QWidget* browser) {
        return picture->isVisible() && !browser->isVisible();
    }
    static void waitChecks(TfrmMain& f) {
        QTRY_COMPARE_WITH_TIMEOUT(TConnectURLThread::Running(&f), 0, 15000);
    }
};

TEST_F(Connectivity, AReachableServerShowsBothPagesAfterTheWaitAndTheHomeButtonRefreshesOnlyTheHomePane) {
    StandInServer server;
    ASSERT_TRUE(server.ok());
    pointAt(server.dataPort());
    TfrmMain frm;
    frm.show();
    EXPECT_TRUE(showsPicture(frm.imgHead, frm.wbHead));
    QTRY_VERIFY_WITH_TIMEOUT(viewIn(frm.wbHead) && viewIn(frm.wbMainPage), 10000);
    FakeView* head = viewIn(frm.wbHead);
    FakeView* home = viewIn(frm.wbMainPage);
    // The page is asked for at once but shows only after the wait.
    EXPECT_TRUE(showsPicture(frm.imgHead, frm.wbHead));
    EXPECT_TRUE(showsPicture(frm.imgMainPage, frm.wbMainPage));
    QTRY_VERIFY_WITH_TIMEOUT(showsWeb(frm.imgHead, frm.wbHead) && showsWeb(frm.imgMainPage, frm.wbMainPage),
                             5000);
    EXPECT_GE(head->navigated.elapsed(), TWebPane::kRevealDelayMs - 20);
    EXPECT_EQ(head->urls, QStringList{QStringLiteral("http://127.0.0.1:9/top/1/")});
    EXPECT_EQ(home->urls, QStringList{QStringLiteral("http://127.0.0.1:9/mini/1/")});
    // Each loaded document had its body styled.
    QTRY_COMPARE(head->scripts.size(), 1);
    QTRY_COMPARE(home->scripts.size(), 1);
    EXPECT_EQ(head->scripts[0], BodyStyleScript());
    // Both fill their panes.
    QTRY_COMPARE(frm.wbHead->size(), frm.pnlHead->size());
    QTRY_COMPARE(frm.wbMainPage->size(), frm.tsMainPage->size());

    QTest::mouseClick(frm.tb1e, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(home->urls.size(), 2, 10000);
    waitChecks(frm);
    EXPECT_EQ(head->urls.size(), 1);
    EXPECT_TRUE(boxes->boxes().empty());
}

TEST_F(Connectivity, DownRefusingOrSlowServersLeaveThePicturesWithoutAMessageAndTheWindowResponsive) {
    RefusingPort refusing;
    std::atomic<int> accepted{0};
    ScriptedServer silent([&](int, const std::atomic<bool>& stop) {
        ++accepted;
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    StandInServer slow({QStringLiteral("--reply-delay-ms"), QStringLiteral("5000")});
    ASSERT_TRUE(slow.ok());
    const std::vector<std::pair<const char*, quint16>> cases = {
        {"refused", refusing.port()},
        {"accepts, never answers", silent.port()},
        {"slower than the time-out", slow.dataPort()}};
    for (const auto& [name, port] : cases) {
        pointAt(port, 800);
        TfrmMain frm;
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(10);
        frm.show();
        waitChecks(frm);
        EXPECT_FALSE(QTest::qWaitFor(
            [&] {
                return !showsPicture(frm.imgHead, frm.wbHead) ||
                       !showsPicture(frm.imgMainPage, frm.wbMainPage);
            },
            50))
            << name;
        EXPECT_TRUE(showsPicture(frm.imgHead, frm.wbHead)) << name;
        EXPECT_TRUE(showsPicture(frm.imgMainPage, frm.wbMainPage)) << name;
        EXPECT_TRUE(g_views.empty()) << name;
        EXPECT_TRUE(boxes->boxes().empty()) << name;
        if (port != refusing.port()) {
            // The GUI thread went on while the check waited.
            EXPECT_GT(ticks, 20) << name;
        }
    }
    EXPECT_EQ(accepted.load(), 1);
}

TEST_F(Connectivity, ACheckThatFailsAfterASuccessSwitchesBackToThePicture) {
    auto server = std::make_unique<StandInServer>();
    ASSERT_TRUE(server->ok());
    pointAt(server->dataPort());
    TfrmMain frm;
    frm.show();
    QTRY_VERIFY_WITH_TIMEOUT(showsWeb(frm.imgMainPage, frm.wbMainPage) && showsWeb(frm.imgHead, frm.wbHead),
                             10000);
    server.reset();
    QTest::mouseClick(frm.tb1e, Qt::LeftButton);
    waitChecks(frm);
    QTRY_VERIFY(showsPicture(frm.imgMainPage, frm.wbMainPage));
    // The browser is out of the layout with no size; the head pane was not part of this check.
    EXPECT_EQ(frm.wbMainPage->size(), QSize(0, 0));
    EXPECT_EQ(frm.imgMainPage->size(), frm.tsMainPage->size());
    EXPECT_TRUE(showsWeb(frm.imgHead, frm.wbHead));
    EXPECT_TRUE(boxes->boxes().empty());
}

TEST_F(Connectivity, OverlappingChecksEndInTheStateOfTheLastToFinish) {
    RefusingPort refusing;
    for (const bool slowOneSucceeds : {true, false}) {
        std::atomic<int> accepted{0};
        std::atomic<int> silentAccepted{0};
        ScriptedServer slowTimeServer(slowTime(600, accepted));
        ScriptedServer silent([&](int, const std::atomic<bool>& stop) {
            ++silentAccepted;
            while (!stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        StandInServer fast;
        ASSERT_TRUE(fast.ok());
        // The first check is slow and started first; the second, quick one ends first.
        pointAt(slowOneSucceeds ? slowTimeServer.port() : silent.port(), slowOneSucceeds ? 3000 : 700);
        TfrmMain frm;
        frm.show();
        QTRY_VERIFY_WITH_TIMEOUT((slowOneSucceeds ? accepted.load() : silentAccepted.load()) == 1, 5000);
        pointAt(slowOneSucceeds ? refusing.port() : fast.dataPort(), 3000);
        QTest::mouseClick(frm.tb1e, Qt::LeftButton);
        EXPECT_EQ(TConnectURLThread::Running(&frm), 2);
        waitChecks(frm);
        // The page shows after the pane's reveal delay; the picture must stay past it.
        if (slowOneSucceeds)
            EXPECT_TRUE(QTest::qWaitFor([&] { return showsWeb(frm.imgMainPage, frm.wbMainPage); },
                                        TWebPane::kRevealDelayMs + 5000));
        else
            EXPECT_FALSE(QTest::qWaitFor([&] { return !showsPicture(frm.imgMainPage, frm.wbMainPage); },
                                         TWebPane::kRevealDelayMs + 100));
    }
}

TEST_F(Connectivity, AResultAfterTheWindowClosedIsDroppedAndTheCheckStops) {
    std::atomic<int> accepted{0};
    ScriptedServer slowTimeServer(slowTime(300, accepted));
    pointAt(slowTimeServer.port(), 10000);
    {
        TfrmMain frm;
        frm.show();
        QTRY_COMPARE_WITH_TIMEOUT(accepted.load(), 1, 5000);
        EXPECT_EQ(TConnectURLThread::Running(&frm), 1);
    }
    // Nothing is left to arrive, and nothing was made for a window that is gone.
    EXPECT_FALSE(QTest::qWaitFor([] { return !g_views.empty(); }, 600));
}

TEST_F(Connectivity, ClosingTheWindowDoesNotWaitForAHostNameLookupThatHangs) {
    HangingLookup hang;
    pointAt(2112, 60000);
    dm->scServer.Address = QStringLiteral("data.karvello.invalid");
    {
        TfrmMain frm;
        frm.show();
        QTRY_COMPARE_WITH_TIMEOUT(hang.entered(), 1, 5000);
    }
    EXPECT_EQ(hang.returned(), 0) << "the window waited for the lookup";
    EXPECT_TRUE(g_views.empty());
}

TEST_F(Connectivity, APressOnTheHeadPictureMovesTheWindowWithAnyButtonButNotOnTheHeadPage) {
    int moves = 0;
    SetWindowMoveForTests([&](QWidget*) { ++moves; });
    StandInServer server;
    ASSERT_TRUE(server.ok());
    pointAt(server.dataPort());
    TfrmMain frm;
    frm.show();
    QTest::mousePress(frm.imgHead, Qt::LeftButton);
    QTest::mouseRelease(frm.imgHead, Qt::LeftButton);
    QTest::mousePress(frm.imgHead, Qt::RightButton);
    QTest::mouseRelease(frm.imgHead, Qt::RightButton);
    EXPECT_EQ(moves, 2);
    QTRY_VERIFY_WITH_TIMEOUT(showsWeb(frm.imgHead, frm.wbHead), 10000);
    QTest::mousePress(viewIn(frm.wbHead)->widget, Qt::LeftButton);
    EXPECT_EQ(moves, 2);
}

// Last in this binary's order of interest: no test above loaded the engine, so neither did this
// process, and the program does not link it.
TEST(WebEngine, IsNeitherLinkedNorLoadedWithoutAPageToShow) {
    EXPECT_FALSE(WebHelperStarted());
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("WebEngine"));
}

} // namespace
