// The tray icon's notifications and menu on the main window in the test process, and the quit
// request's second of grace: no question, the cache folder kept.
#include "AnswerKeys.h"
#include "CacheFolder.h"
#include "Deployment.h"
#include "MessageBox.h"
#include "ProgramFolder.h"
#include "uKeyboardSet.h"
#include "uMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class Tray : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.isValid() && temp.isValid());
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        SetProgramFolderOverride(program.path());
        DeploymentSettings d;
        d.siteHost = QStringLiteral("www.test");
        SetDeploymentForTests(d);
        frm = std::make_unique<TfrmMain>();
        frm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    }
    void TearDown() override {
        frm.reset();
        SetProgramFolderOverride(QString());
        AnswerKeys = TAnswerKeys{};
    }
    void Minimise() {
        frm->setWindowState(Qt::WindowMinimized);
        ASSERT_TRUE(frm->isMinimized());
    }

    QTemporaryDir program;
    QTemporaryDir temp;
    RecordingBoxes boxes{BoxAnswer::No};
    std::unique_ptr<TfrmMain> frm;
};

} // namespace

TEST(TrayRules, NotificationsAndSiteAddress) {
    EXPECT_EQ(TfrmMain::TrayNotification(QSystemTrayIcon::Trigger), 0x202);
    EXPECT_EQ(TfrmMain::TrayNotification(QSystemTrayIcon::DoubleClick), 0x203);
    EXPECT_EQ(TfrmMain::TrayNotification(QSystemTrayIcon::Context), 0x205);
    EXPECT_EQ(TfrmMain::TrayNotification(QSystemTrayIcon::MiddleClick), 0);
    EXPECT_EQ(TfrmMain::TrayNotification(QSystemTrayIcon::Unknown), 0);

    struct Row {
        const char* host;
        const char* url; // empty: nothing is opened
    } rows[] = {
        {"www.karvello.cn", "http://www.karvello.cn"},
        {" www.karvello.cn ", "http://www.karvello.cn"},
        {"WWW.Karvello.CN", "http://www.karvello.cn"},
        {"", ""},
        {"http://evil.test", ""},
        {"evil.test/path", ""},
        {"user@evil.test", ""},
        {"evil.test:8080", ""},
        {"evil test", ""},
        {"evil.test\" --new-window", ""},
    };
    for (const Row& r : rows) {
        const QUrl u = SiteUrl(QString::fromUtf8(r.host));
        EXPECT_EQ(u.isValid() ? u.toString() : QString(), QString::fromUtf8(r.url)) << r.host;
    }
}

TEST_F(Tray, IconFromCreationToDestruction) {
    ASSERT_NE(frm->trayIcon, nullptr);
    EXPECT_EQ(frm->trayIcon->toolTip(), QStringLiteral("Vorlenta2013标准版V5.07"));
    EXPECT_FALSE(frm->trayIcon->icon().isNull());
    EXPECT_TRUE(frm->trayIcon->isVisible());
    QPointer<QSystemTrayIcon> icon(frm->trayIcon);
    frm->SetTrayIcon(QStringLiteral("D"));
    EXPECT_TRUE(icon.isNull());
    frm->SetTrayIcon(QStringLiteral("A"));
    EXPECT_TRUE(frm->trayIcon->isVisible());
    icon = frm->trayIcon;
    frm.reset();
    EXPECT_TRUE(icon.isNull());
}

TEST_F(Tray, IconWaitsForTheWindowsFirstShow) {
    TfrmMain hidden;
    ASSERT_NE(hidden.trayIcon, nullptr);
    EXPECT_FALSE(hidden.trayIcon->isVisible()) << "a window that is never shown leaves no icon";
    hidden.show();
    EXPECT_TRUE(hidden.trayIcon->isVisible());
}

TEST_F(Tray, LeftClickAndDoubleClickRestore) {
    for (int note : {0x202, 0x203}) {
        Minimise();
        frm->WMTrayNotify(note);
        EXPECT_FALSE(frm->isMinimized()) << note;
        EXPECT_TRUE(frm->isVisible());
    }
    Minimise();
    for (int note : {0x200, 0x201, 0x204, 0x207, 0})
        frm->WMTrayNotify(note);
    EXPECT_TRUE(frm->isMinimized()) << "other notifications do nothing";
    EXPECT_FALSE(frm->pmIcon->isVisible());
}

TEST_F(Tray, RightClickOpensTheTrayMenu) {
    QStringList captions, names;
    for (QAction* a : frm->pmIcon->actions()) {
        captions << a->text();
        names << a->objectName();
    }
    EXPECT_EQ(captions, (QStringList{QStringLiteral("显示主窗体(&S)"), QStringLiteral("Vorlenta网(&T)"),
                                     QStringLiteral("键盘设置(&K)"), QStringLiteral("学习进度(&P)"),
                                     QStringLiteral("退出系统(&Q)")}));
    EXPECT_EQ(names, (QStringList{QStringLiteral("miShowMainForm"), QStringLiteral("miBrisa"),
                                  QStringLiteral("miKeyBoardSet"), QStringLiteral("miProgress"),
                                  QStringLiteral("miQuit")}));
    QCursor::setPos(QPoint(300, 200));
    frm->WMTrayNotify(0x205);
    QTRY_VERIFY(frm->pmIcon->isVisible());
    EXPECT_EQ(frm->pmIcon->pos(), QCursor::pos());
    frm->pmIcon->hide();

    // Show the window from a minimised state.
    Minimise();
    frm->miShowMainForm->trigger();
    EXPECT_FALSE(frm->isMinimized());
}

TEST_F(Tray, QuitItemAsksAndNoKeepsRunning) {
    frm->miQuit->trigger();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes().front().text, QStringLiteral("是否要退出系统！"));
    EXPECT_TRUE(frm->isVisible());
}

TEST_F(Tray, KeyItemRestoresAndOpensTheDialogModally) {
    Minimise();
    bool restored = false, modal = false;
    QTimer::singleShot(0, frm.get(), [&] {
        restored = !frm->isMinimized();
        auto* dlg = qobject_cast<TfrmKeyboardSet*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        modal = dlg->isModal() && dlg->parentWidget() == frm.get();
        dlg->reject();
    });
    frm->miKeyBoardSet->trigger();
    EXPECT_TRUE(restored);
    EXPECT_TRUE(modal);
}

TEST_F(Tray, QuitRequestEndsASecondLaterWithoutAskingAndKeepsTheCache) {
    const std::string cache = kvcache::CacheFolder(true);
    ASSERT_FALSE(cache.empty());
    const QString kept = QFile::decodeName(QByteArray::fromStdString(cache)) + QStringLiteral("/kept.jpg");
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    // The application's own loop, as in the program.
    QElapsedTimer t;
    t.start();
    frm->WMQuitRequest();
    frm->WMQuitRequest(); // a second request changes nothing
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(7); });
    const int rc = QApplication::exec();
    EXPECT_EQ(rc, 0) << "ended by the request";
    EXPECT_GE(t.elapsed(), 950);
    EXPECT_LT(t.elapsed(), 4000);
    EXPECT_TRUE(boxes.boxes().empty()) << "no question";
    EXPECT_TRUE(QFile::exists(kept)) << "the cache folder is left in place";
}

TEST_F(Tray, QuitRequestWhileTheWindowClosesDoesNoHarm) {
    boxes.setAnswer(BoxAnswer::Yes);
    QApplication::setQuitOnLastWindowClosed(false);
    frm->WMQuitRequest();
    EXPECT_TRUE(frm->close());
    frm.reset(); // the window goes before the second is up
    QTimer::singleShot(1500, qApp, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 7) << "nothing left to end the program a second time";
    QApplication::setQuitOnLastWindowClosed(true);
}
