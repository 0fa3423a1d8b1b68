// Program start: one instance, the local database, then the main window.
#include "Deployment.h"
#include "FieldCipher.h"
#include "LearnerDatabase.h"
#include "LightLook.h"
#include "MenuIcons.h"
#include "MessageBox.h"
#include "ProgramFolder.h"
#include "ProgressCommand.h"
#include "QtTranslations.h"
#include "QuitRequest.h"
#include "ResidentPages.h"
#include "ScreenProbe.h"
#include "SingleInstance.h"
#include "SqliteLibrary.h"
#include "StartupBoxes.h"
#include "StartupProbe.h"
#include "uDataModule.h"
#include "uMain.h"
#include "uMediaJpeg.h"
#include "uPackClient.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void SetUpApplication() {
    // The name the desktop knows the program by: the class of its windows (WM_CLASS), which the
    // menu entry's StartupWMClass names, in ASCII as the property's Latin-1 requires. The learner
    // sees the Chinese caption, the selected bank's. No display name: Qt would append it to every
    // window caption.
    QApplication::setApplicationName(QStringLiteral("Karvello"));
    QApplication::setApplicationVersion(QStringLiteral("5.07"));
    // The forms ask for Song faces by their Windows names.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));
    QFont::insertSubstitution(QStringLiteral("宋体-PUA"), QStringLiteral("Noto Serif CJK SC"));
    // The menu entry of an installed program (Wayland matches windows to it by this name).
    QGuiApplication::setDesktopFileName(QStringLiteral("cn.karvello.Karvello"));
    InstallQtTranslations();
    UseLightLook();
}

// The start-up threads give way to the window's thread and the display server when the cores
// are few: the window is what the learner waits for, and it waits for them only at its first
// show. A niceness of 5, not more, so that they still get their share beside busy programs.
void GiveWayToTheWindow() {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5); // a failure only costs speed
}

// An installed program's own database that cannot be opened: a reinstall does not touch it, so the
// learner is told which file and what is wrong, and offered the copy the last upgrade kept. True
// when that copy was put in place and the database is to be opened again.
bool OfferKeptDatabase(const TdmMain& dm) {
    const QString folder = QFileInfo(dm.DatabasePath).path() + u'/';
    const QString kept = KeptBeforeUpgrade(folder);
    const QString text = LearnerDatabaseMessage(QDir::toNativeSeparators(dm.DatabasePath),
                                                LearnerDatabaseProblem(dm.DatabasePath), kept);
    if (kept.isEmpty()) {
        ShowMessageBox(nullptr, text, BoxIcon::Error);
        return false;
    }
    if (ShowMessageBox(nullptr, text, BoxIcon::Question) != BoxAnswer::Yes) return false;
    QString why;
    if (RestoreKeptBeforeUpgrade(folder, &why)) return true;
    ShowMessageBox(nullptr,
                   QStringLiteral("无法换回保存的副本（") + why + QStringLiteral("），没有文件被删除。"),
                   BoxIcon::Error);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> status = RunProgressCommand(argc, argv)) return *status;
    SingleInstance instance(QStringLiteral("Vorlenta2013标准版"));
    TInstanceLock lock = instance.TryAcquire();
    // The folder holding the database too: another run of the user with another runtime folder
    // (su, ssh, cron) works on the same file, and a bank upgrade must not replace it under us.
    TFolderLock dataFolder(LearnerFolder());
    QString unavailable = QStringLiteral("用户运行文件夹不可用");
    if (lock == TInstanceLock::Acquired) {
        lock = dataFolder.TryAcquire();
        unavailable = (QFileInfo(LearnerFolder()).isDir() ? QStringLiteral("数据文件夹 %1 无法加锁")
                                                          : QStringLiteral("数据文件夹 %1 不存在或无法进入"))
                          .arg(LearnerFolder());
    }
    if (lock == TInstanceLock::HeldElse) {
        QApplication app(argc, argv);
        SetUpApplication();
        ShowMessageBox(nullptr, QStringLiteral("程序已在运行中！"), BoxIcon::Information);
        return 0;
    }
    if (lock == TInstanceLock::Unavailable) {
        // Without the guard a second window could work on the same database: do not start.
        QApplication app(argc, argv);
        SetUpApplication();
        ShowMessageBox(nullptr,
                       QStringLiteral("无法确认程序是否已在运行（") + unavailable +
                           QStringLiteral("），程序不能启动。"),
                       BoxIcon::Error);
        return 1;
    }

    // Opening the database (its key derivation is the slowest step of the start) runs while the
    // application object connects to the desktop and the main window is built. Nothing of the
    // window may be seen or answered before the open has succeeded: the data module's boxes are
    // kept and shown once the open is over, and a box the window's creation raises waits for it
    // (app/StartupBoxes.h). The tray icon shows with the window's first show.
    TStartupBoxes startupBoxes([](const ShownBox& box) { return ShowMessageBoxPastSeam(nullptr, box); });
    SetMessageBoxSeam([&startupBoxes](const ShownBox& box) { return startupBoxes.Route(box); });
    std::unique_ptr<TdmMain> dm;
    // Read once here, before two threads ask for them.
    Deployment();
    // The window's scale, while no other thread reads the environment (app/ScreenProbe.h).
    screenfit::FitWindowToScreen();
    // The font configuration is read on a thread of its own while the application object connects
    // to the desktop: the window's first text would otherwise wait for it.
    std::thread fontConfiguration([] {
        GiveWayToTheWindow();
        FcInit();
    });
    // The desktop's message bus (accessibility, tray) is looked up meanwhile too: without a session
    // bus the lookup starts a helper program, and the window's first accessible name would wait.
    std::thread desktopBus([] { QDBusConnection::sessionBus(); });
    // (Joined when main ends; the window waits only for the open itself, not for the thread's end.)
    std::jthread opener([&dm, &startupBoxes] {
        GiveWayToTheWindow();
        dm = std::make_unique<TdmMain>();
        startupBoxes.OpenFinished(dm->adocLocal.Connected());
        // Loading and starting the crypto library touched most of its code once; the pages
        // each page of the bank needs come back on their own.
        residentpages::DropLibraryPages("libcrypto.so");
        residentpages::DropLibraryPages("libsqlcipher.so");
    });
    // The head and home pictures of the first show are decoded meanwhile too; they are shown only
    // once the database is open.
    QImage headPicture, homePicture;
    QString brokenLibrary;
    std::thread decoder([&headPicture, &homePicture, &brokenLibrary] {
        GiveWayToTheWindow();
        // The packs and the cipher are opened (and checked) here, before the pictures need the first.
        brokenLibrary = PackLibraryProblem();
        if (brokenLibrary.isEmpty()) brokenLibrary = FieldCipherLibraryProblem();
        // First the database library, which the open needs only once the key is derived: loaded
        // beside the derivation and before the application object loads its own plugins (loading
        // it beside them slowed both).
        SqliteLibrary();
        headPicture = MediaJpeg(QStringLiteral("Head"));
        homePicture = MediaJpeg(QStringLiteral("MainPage"));
    });
    // (TdmMain catches its own failures; it reports them as boxes and an unconnected database.)

    QApplication app(argc, argv);
    SetUpApplication();
    fontConfiguration.join(); // before the first text is measured
    // The menu's icons are drawn meanwhile, so that the first paint only copies those that have
    // come (not before the application object: one of them carries numbers, and text needs its
    // font database). Nothing waits for the thread but the end of main.
    std::jthread iconPainter([] {
        GiveWayToTheWindow();
        for (const TMenuItem& item : MenuItems())
            OfferPredrawnMenuIcon(item.icon, DrawMenuIcon(item.icon, 32));
    });
    // Building the window reads no table and shows no box, so it need not wait for the database;
    // it is shown only once the database is open.
    // The pages the first window does not show are built once it has been painted.
    auto frmMain = std::make_unique<TfrmMain>(nullptr, true);
    // Style and native window too, so that showing it later only maps and paints it.
    frmMain->ensurePolished();
    frmMain->winId();
    decoder.join();
    desktopBus.join();
    frmMain->SetStartupPictures(std::move(headPicture), std::move(homePicture));
    startupBoxes.WaitForOpen();
    screenfit::EndScreenLook();
    ClearMessageBoxSeam();
    InstallBoxReporter();
    if (!brokenLibrary.isEmpty()) {
        // A broken install is refused now, not by a process that vanishes at the first page using it.
        frmMain.reset();
        ShowMessageBox(nullptr,
                       QStringLiteral("本系统的程序库不能使用（") + brokenLibrary +
                           QStringLiteral("），请重新完整安装本系统！"),
                       BoxIcon::Error);
        return 1;
    }
    startupBoxes.ShowKept();

    if (!dm->adocLocal.Connected() && dm->LearnersOwnDatabase && OfferKeptDatabase(*dm)) {
        opener.join();
        dm = std::make_unique<TdmMain>();
    }
    if (!dm->adocLocal.Connected()) {
        frmMain.reset();
        if (!dm->LearnersOwnDatabase)
            ShowMessageBox(nullptr, QStringLiteral("本地连接失败，请检查文件是否丢失！"), BoxIcon::Error);
        return 1;
    }

    // Other processes of the user may ask the running instance to end.
    frmMain->ListenForQuitRequests(QuitRequestSocketPath(QStringLiteral("Vorlenta2013标准版")));
    InstallStartupProbe(frmMain.get());
    frmMain->show();
    // The show returns once the display server has the window to map (a round trip); the menu's
    // face is opened while it maps it, rather than in the first paint that follows.
    QFontMetrics(frmMain->MenuButtons().front()->font()).height();
    const int rc = app.exec();
    frmMain.reset();
    opener.join();
    dm.reset(); // after the main window
    return rc;
}
