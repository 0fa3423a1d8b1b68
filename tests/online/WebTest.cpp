// The web panes over the real browser engine, against the banner site of the stand-in server.
#include "Deployment.h"
#include "MessageBox.h"
#include "OnlineSupport.h"
#include "Panel.h"
#include "PictureBox.h"
#include "ProgramFolder.h"
#include "WebHelperView.h"
#include "WebPane.h"
#include "uConnectURLThread.h"
#include "uDataModule.h"
#include "uMain.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The value of a script in the pane's document, waited for.
QVariant eval(IWebView* view, const QString& script) {
    bool done = false;
    QVariant value;
    view->RunScript(script, [&](const QVariant& v) {
        value = v;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << "no result from the script";
    return value;
}

const char* kBodyFacts = R"((function () {
    var b = document.body;
    if (!b) return null;
    var s = getComputedStyle(b);
    var e = document.documentElement;
    return JSON.stringify({overflowX: s.overflowX, overflowY: s.overflowY, margin: s.margin,
        padding: s.padding, borderStyle: s.borderTopStyle, borderWidth: s.borderTopWidth,
        scroll: b.getAttribute("scroll"), scrollWidth: e.scrollWidth, scrollHeight: e.scrollHeight,
        innerWidth: window.innerWidth, innerHeight: window.innerHeight,
        clientWidth: e.clientWidth, clientHeight: e.clientHeight, href: location.href});
})())";

QJsonObject bodyFacts(IWebView* view) {
    return QJsonDocument::fromJson(eval(view, QString::fromLatin1(kBodyFacts)).toString().toUtf8()).object();
}

// A pane of our own: a grid holding a picture and the browser's place.
struct Pane {
    QWidget window;
    TPictureBox* picture;
    QWidget* browser;
    std::unique_ptr<TWebPane> pane;
    int completed = 0;
    Pane() {
        window.resize(400, 300);
        auto* grid = new QGridLayout(&window);
        grid->setContentsMargins(0, 0, 0, 0);
        picture = new TPictureBox(&window);
        browser = new QWidget(&window);
        grid->addWidget(picture, 0, 0);
        grid->addWidget(browser, 0, 0);
        pane = std::make_unique<TWebPane>(&window, picture, browser, nullptr);
        pane->SetDocumentComplete([this] { ++completed; });
        window.show();
    }
};

class WebPanes : public ::testing::Test {
protected:
    QTemporaryDir program, temp, noDb;
    void SetUp() override {
        ASSERT_TRUE(program.isValid() && temp.isValid() && noDb.isValid());
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        SetProgramFolderOverride(program.path());
    }
    void TearDown() override { SetProgramFolderOverride(QString()); }
};

TEST_F(WebPanes, TheBannerPagesFillBothPanesWithoutScrollBarsBorderMarginOrPadding) {
    StandInServer server({}, WebRoot());
    ASSERT_TRUE(server.ok());
    DeploymentSettings d;
    d.bannerBase = server.bannerBase();
    SetDeploymentForTests(d);
    RecordingBoxes boxes;
    TdmMain dm(noDb.path());
    boxes.clear();
    dm.scServer.Address = QStringLiteral("127.0.0.1");
    dm.scServer.Port = server.dataPort();
    CurrentServer.ProviderName = QStringLiteral("dspClient1");

    TfrmMain frm;
    frm.show();
    QTRY_VERIFY_WITH_TIMEOUT(frm.wbHead->isVisible() && frm.wbMainPage->isVisible(), 30000);
    EXPECT_FALSE(frm.imgHead->isVisible());
    EXPECT_FALSE(frm.imgMainPage->isVisible());
    EXPECT_TRUE(WebHelperStarted());
    struct PaneCase {
        const char* name;
        const char* pane;
        QWidget* host;
        QWidget* container;
        QString url;
    };
    const std::vector<PaneCase> panes = {
        {"head", "headWebPane", frm.wbHead, frm.pnlHead, server.bannerBase() + QStringLiteral("top/1/")},
        {"home", "mainPageWebPane", frm.wbMainPage, frm.tsMainPage,
         server.bannerBase() + QStringLiteral("mini/1/")},
    };
    for (const PaneCase& p : panes) {
        IWebView* view = frm.findChild<TWebPane*>(QLatin1String(p.pane))->View();
        ASSERT_NE(view, nullptr) << p.name;
        QJsonObject f;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                f = bodyFacts(view);
                return f.value(QStringLiteral("overflowY")).toString() == u"hidden";
            },
            20000))
            << p.name;
        EXPECT_EQ(f.value(QStringLiteral("href")).toString(), p.url) << p.name;
        EXPECT_EQ(f.value(QStringLiteral("overflowX")).toString(), QStringLiteral("hidden")) << p.name;
        EXPECT_EQ(f.value(QStringLiteral("overflowY")).toString(), QStringLiteral("hidden")) << p.name;
        EXPECT_EQ(f.value(QStringLiteral("margin")).toString(), QStringLiteral("0px")) << p.name;
        EXPECT_EQ(f.value(QStringLiteral("padding")).toString(), QStringLiteral("0px")) << p.name;
        EXPECT_EQ(f.value(QStringLiteral("borderStyle")).toString(), QStringLiteral("none")) << p.name;
        EXPECT_EQ(f.value(QStringLiteral("borderWidth")).toString(), QStringLiteral("0px")) << p.name;
        EXPECT_EQ(f.value(QStringLiteral("scroll")).toString(), QStringLiteral("no")) << p.name;
        // Larger than the pane, and still no scroll bar takes room from the page.
        EXPECT_GT(f.value(QStringLiteral("scrollWidth")).toInt(),
                  f.value(QStringLiteral("innerWidth")).toInt())
            << p.name;
        EXPECT_GT(f.value(QStringLiteral("scrollHeight")).toInt(),
                  f.value(QStringLiteral("innerHeight")).toInt())
            << p.name;
        EXPECT_EQ(f.value(QStringLiteral("clientWidth")).toInt(),
                  f.value(QStringLiteral("innerWidth")).toInt())
            << p.name;
        EXPECT_EQ(f.value(QStringLiteral("clientHeight")).toInt(),
                  f.value(QStringLiteral("innerHeight")).toInt())
            << p.name;
        EXPECT_EQ(p.host->size(), p.container->size()) << p.name;
        EXPECT_EQ(view->Widget()->size(), p.container->size()) << p.name;
        // Every picture stays inside its card (a float that overhangs covers the next card).
        const QString overhang = eval(view, QStringLiteral(R"((function () {
    var bad = [];
    document.querySelectorAll(".card img").forEach(function (img) {
        var i = img.getBoundingClientRect(), c = img.closest(".card").getBoundingClientRect();
        if (i.top < c.top || i.bottom > c.bottom || i.left < c.left || i.right > c.right) bad.push(img.alt);
    });
    return bad.join(",");
})())"))
                                     .toString();
        EXPECT_EQ(overhang, QString()) << p.name;
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(WebPanes, APaneOpensNoWindowAndNoDialogAndIsDeniedEveryPermissionAndEveryLocalFile) {
    QTemporaryDir site;
    QFile probe(site.filePath(QStringLiteral("probe.html")));
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
    probe.write(R"(<!DOCTYPE html><html><body><script>
var r = {};
r.popup = window.open("about:blank", "_blank") === null;
alert("x"); r.alertReturned = true;
r.confirm = confirm("y");
r.prompt = prompt("z", "w");
r.plugins = navigator.plugins.length;
Notification.requestPermission().then(function (p) { r.notification = p; });
navigator.geolocation.getCurrentPosition(function () { r.geo = "granted"; }, function (e) { r.geo = "denied " + e.code; });
navigator.mediaDevices.getUserMedia({audio: true}).then(function () { r.media = "granted"; }, function () { r.media = "denied"; });
fetch("file:///etc/hostname").then(function () { r.file = "read"; }, function () { r.file = "refused"; });
window.probe = r;
</script></body></html>)");
    probe.close();
    StandInServer server({}, site.path());
    ASSERT_TRUE(server.ok());
    Pane p;
    const int windows = QApplication::topLevelWidgets().size();
    const QString url = server.bannerBase() + QStringLiteral("probe.html");
    p.pane->Show(true, url);
    QTRY_VERIFY_WITH_TIMEOUT(p.completed == 1, 30000);
    QJsonObject r;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            r = QJsonDocument::fromJson(
                    eval(p.pane->View(), QStringLiteral("JSON.stringify(window.probe)")).toString().toUtf8())
                    .object();
            return r.contains(QStringLiteral("notification")) && r.contains(QStringLiteral("geo")) &&
                   r.contains(QStringLiteral("media")) && r.contains(QStringLiteral("file"));
        },
        15000))
        << "the probe's results";
    EXPECT_TRUE(r.value(QStringLiteral("popup")).toBool());
    EXPECT_TRUE(r.value(QStringLiteral("alertReturned")).toBool());
    EXPECT_FALSE(r.value(QStringLiteral("confirm")).toBool());
    EXPECT_TRUE(r.value(QStringLiteral("prompt")).isNull());
    EXPECT_EQ(r.value(QStringLiteral("plugins")).toInt(), 0);
    EXPECT_EQ(r.value(QStringLiteral("notification")).toString(), QStringLiteral("denied"));
    EXPECT_EQ(r.value(QStringLiteral("geo")).toString(), QStringLiteral("denied 1"));
    EXPECT_EQ(r.value(QStringLiteral("media")).toString(), QStringLiteral("denied"));
    EXPECT_EQ(r.value(QStringLiteral("file")).toString(), QStringLiteral("refused"));
    EXPECT_LE(QApplication::topLevelWidgets().size(), windows);

    // The pane itself is not sent to a local file either.
    p.pane->Show(true, QStringLiteral("file:///etc/hostname"));
    EXPECT_FALSE(QTest::qWaitFor(
        [&] { return eval(p.pane->View(), QStringLiteral("location.href")).toString() != url; }, 1000))
        << "left for the local file";
    EXPECT_EQ(eval(p.pane->View(), QStringLiteral("location.href")).toString(), url);
}

TEST_F(WebPanes, ADocumentWithoutBodyIsLeftUnstyledAndAFailedLoadShowsTheEnginesPage) {
    QTemporaryDir site;
    QFile svg(site.filePath(QStringLiteral("sign.svg")));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)");
    svg.close();
    StandInServer server({}, site.path());
    ASSERT_TRUE(server.ok());
    RecordingBoxes boxes;
    Pane p;
    p.pane->Show(true, server.bannerBase() + QStringLiteral("sign.svg"));
    QTRY_VERIFY_WITH_TIMEOUT(p.completed == 1, 30000);
    EXPECT_FALSE(eval(p.pane->View(), BodyStyleScript()).toBool());
    QTRY_VERIFY(p.browser->isVisible());

    RefusingPort refusing;
    p.pane->Show(true, QStringLiteral("http://127.0.0.1:%1/").arg(refusing.port()));
    QTRY_VERIFY_WITH_TIMEOUT(p.completed == 2, 30000);
    QTRY_VERIFY(p.browser->isVisible() && !p.picture->isVisible());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(WebPanes, APagePastTheMemoryCeilingIsStoppedAndItsPaneShowsThePictureWhileTheOtherPaneStays) {
    QTemporaryDir site;
    auto write = [&](const char* name, const QByteArray& text) {
        QFile f(site.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    // A page whose script takes memory without end, one that is simply very large, and one that
    // reloads itself for ever (which must not count against it).
    ASSERT_TRUE(write("grow.html", R"(<!DOCTYPE html><html><body><script>
var keep = [];
setInterval(function () { for (var i = 0; i < 20; ++i) keep.push(new Array(250000).fill(Math.random())); }, 50);
</script></body></html>)"));
    QByteArray big = "<!DOCTYPE html><html><body>";
    const QByteArray row = "<div class=r><span>限速标志 40</span><b>道路</b></div>\n";
    while (big.size() < 48 * 1024 * 1024)
        big += row;
    ASSERT_TRUE(write("big.html", big + "</body></html>"));
    ASSERT_TRUE(write("reload.html", R"(<!DOCTYPE html><html><body><script>
setTimeout(function () { location.reload(); }, 50);
</script></body></html>)"));
    StandInServer server({}, site.path());
    ASSERT_TRUE(server.ok());
    RecordingBoxes boxes;
    Pane other;
    other.pane->Show(true, server.bannerBase() + QStringLiteral("reload.html"));
    for (const char* page : {"grow.html", "big.html"}) {
        Pane p;
        p.pane->SetMemoryCeiling(128ll * 1024 * 1024);
        p.pane->Show(true, server.bannerBase() + QString::fromLatin1(page));
        // Stopped: the picture shows and no page is on its way.
        QTRY_VERIFY_WITH_TIMEOUT(
            !p.pane->RevealPending() && p.picture->isVisible() && !p.browser->isVisible(), 60000);
        // A new request starts afresh.
        p.pane->Show(true, server.bannerBase() + QStringLiteral("reload.html"));
        QTRY_VERIFY_WITH_TIMEOUT(p.browser->isVisible() && !p.picture->isVisible(), 30000);
    }
    EXPECT_GT(other.completed, 10);
    EXPECT_TRUE(other.browser->isVisible() && !other.picture->isVisible())
        << "the other pane was stopped too";
    EXPECT_TRUE(boxes.boxes().empty());
}

// Whether the process whose id the file holds runs (neither gone nor a zombie waiting to be reaped).
bool runs(const QString& pidFile) {
    QFile f(pidFile);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray pid = f.readAll().trimmed();
    if (pid.isEmpty()) return false;
    QFile s(QStringLiteral("/proc/%1/status").arg(QString::fromLatin1(pid)));
    return s.open(QIODevice::ReadOnly) && !s.readAll().contains("State:\tZ");
}

// Helpers that misbehave, as a helper taken over by a page might: each is ended and its pane shows
// its picture again, with no box; a new request then starts a helper afresh.
TEST_F(WebPanes, AHelperThatDiesOrSpeaksOutOfTurnIsEndedAndItsPaneShowsThePicture) {
    QTemporaryDir scripts;
    ASSERT_TRUE(scripts.isValid());
    const QString pidFile = scripts.filePath(QStringLiteral("pid"));
    struct Case {
        const char* name;
        const char* body; // after the helper has written its process id
    };
    const Case cases[] = {
        {"dies at once", "exit 3"},
        {"writes junk", "printf 'not a message\\n'; exec sleep 60"},
        {"names a view never made", R"(printf '{"k":"loaded","view":999999,"ok":true}\n'; exec sleep 60)"},
        {"answers a script never asked",
         R"(printf '{"k":"value","view":1,"n":424242,"value":1}\n'; exec sleep 60)"},
        {"writes a line without end", "head -c 3000000 /dev/zero | tr '\\0' a; exec sleep 60"},
        {"writes a NUL", "printf '{\\0}\\n'; exec sleep 60"},
    };
    RecordingBoxes boxes;
    for (const Case& c : cases) {
        const QString helper = scripts.filePath(QStringLiteral("helper.sh"));
        QFile f(helper);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\necho $$ > '" + QFile::encodeName(pidFile) + "'\n" + c.body + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(pidFile);
        SetWebHelperProgramForTests(helper);
        Pane p;
        p.pane->Show(true, QStringLiteral("http://127.0.0.1:9/"));
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo(pidFile).size() > 0, c.name, 10000);
        // Back to the picture, and nothing on its way.
        QTRY_VERIFY2_WITH_TIMEOUT(
            !p.pane->RevealPending() && p.picture->isVisible() && !p.browser->isVisible(), c.name, 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(!runs(pidFile), c.name, 10000);
        // A script asked of a lost view gets an empty value rather than none.
        bool answered = false;
        QVariant value = QStringLiteral("unset");
        p.pane->View()->RunScript(QStringLiteral("1"), [&](const QVariant& v) {
            answered = true;
            value = v;
        });
        QTRY_VERIFY2_WITH_TIMEOUT(answered, c.name, 10000);
        EXPECT_FALSE(value.isValid()) << c.name;
    }

    // After a lost helper, the next page starts a sound one.
    Pane p;
    p.pane->Show(true, QStringLiteral("http://127.0.0.1:9/"));
    QTRY_VERIFY_WITH_TIMEOUT(!p.pane->RevealPending() && p.picture->isVisible(), 10000);
    SetWebHelperProgramForTests(QString());
    StandInServer server({}, WebRoot());
    ASSERT_TRUE(server.ok());
    p.pane->Show(true, server.bannerBase() + QStringLiteral("mini/1/"));
    QTRY_VERIFY_WITH_TIMEOUT(p.completed >= 1 && p.browser->isVisible() && !p.picture->isVisible(), 30000);
    EXPECT_TRUE(boxes.boxes().empty());
}

// Closing a pane kills its helper: one that ignores every request to end does not keep it.
TEST_F(WebPanes, ClosingAPaneEndsAHelperThatIgnoresEveryRequestToEnd) {
    QTemporaryDir scripts;
    ASSERT_TRUE(scripts.isValid());
    const QString pidFile = scripts.filePath(QStringLiteral("pid"));
    const QString helper = scripts.filePath(QStringLiteral("helper.sh"));
    QFile f(helper);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\ntrap '' TERM HUP INT PIPE\necho $$ > '" + QFile::encodeName(pidFile) +
            "'\nwhile :; do sleep 1; done\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SetWebHelperProgramForTests(helper);
    {
        Pane p;
        p.pane->Show(true, QStringLiteral("http://127.0.0.1:9/"));
        QTRY_VERIFY_WITH_TIMEOUT(runs(pidFile), 10000);
    }
    SetWebHelperProgramForTests(QString());
    QTRY_VERIFY2_WITH_TIMEOUT(!runs(pidFile), "the helper still runs once its pane has gone", 5000);
}

// karvello-web serves only the program that started it.
TEST(WebHelper, RefusesToRunForAnyoneButItsParent) {
    const QString helper = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/karvello-web");
    ASSERT_TRUE(QFileInfo(helper).isExecutable()) << helper.toStdString();
    for (const QStringList& args :
         {QStringList{}, QStringList{QStringLiteral("--parent"), QStringLiteral("1")}}) {
        QProcess p;
        p.start(helper, args);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 2) << args.join(u' ').toStdString();
    }
}

} // namespace

TEST_F(WebPanes, APageShownAgainStartsAtItsTopLeft) {
    // The home button shows the home page again: it must not keep an offset it was scrolled to, for
    // without scroll bars the learner cannot scroll it back.
    StandInServer server({}, WebRoot());
    ASSERT_TRUE(server.ok());
    Pane p;
    const QString url = server.bannerBase() + QStringLiteral("mini/1/");
    p.pane->Show(true, url);
    QTRY_VERIFY_WITH_TIMEOUT(p.completed == 1, 30000);
    const QString offset = QStringLiteral("window.scrollX + ',' + window.scrollY");
    eval(p.pane->View(), QStringLiteral("window.scrollTo(25, 25)"));
    QTRY_COMPARE(eval(p.pane->View(), offset).toString(), QStringLiteral("25,25"));
    p.pane->Show(true, url);
    QTRY_VERIFY_WITH_TIMEOUT(p.completed == 2, 30000);
    QTRY_COMPARE(eval(p.pane->View(), offset).toString(), QStringLiteral("0,0"));
}
