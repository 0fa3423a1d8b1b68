// Program start: one instance, the local database, then the main window.
#include "Deployment.h"
#include "MessageBox.h"
#include "QtTranslations.h"
#include "QuitRequest.h"
#include "SingleInstance.h"
#include "StartupProbe.h"
#include "uDataModule.h"
#include "uMain.h"

#include <QApplication>
#include <QFont>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

void SetUpApplication() {
    // The title names the program to the desktop. No display name: Qt would append it to every
    // window caption, and the caption is the selected bank's.
    QApplication::setApplicationName(QStringLiteral("Vorlenta2013标准版"));
    QApplication::setApplicationVersion(QStringLiteral("5.07"));
    // The forms ask for Song faces by their Windows names.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));
    QFont::insertSubstitution(QStringLiteral("宋体-PUA"), QStringLiteral("Noto Serif CJK SC"));
    // The menu entry of an installed program (Wayland matches windows to it by this name).
    QGuiApplication::setDesktopFileName(QStringLiteral("cn.karvello.Karvello"));
    InstallQtTranslations();
}

} // namespace

int main(int argc, char** argv) {
    SingleInstance instance(QStringLiteral("Vorlenta2013标准版"));
    const TInstanceLock lock = instance.TryAcquire();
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
                       QStringLiteral("无法确认程序是否已在运行（用户运行文件夹不可用），程序不能启动。"),
                       BoxIcon::Error);
        return 1;
    }

    // Opening the database (its key derivation is the slowest step of the start) runs while the
    // application object connects to the desktop and the main window is built. Boxes the data
    // module shows meanwhile are kept and shown, in order, on this thread once both are done.
    std::vector<ShownBox> dataModuleBoxes;
    std::mutex boxesLock;
    SetMessageBoxSeam([&](const ShownBox& box) {
        std::lock_guard<std::mutex> hold(boxesLock);
        dataModuleBoxes.push_back(box);
        return box.yesNo ? BoxAnswer::No : BoxAnswer::Ok;
    });
    std::unique_ptr<TdmMain> dm;
    // Read once here, before two threads ask for them.
    Deployment();
    std::thread opener([&dm] { dm = std::make_unique<TdmMain>(); });

    QApplication app(argc, argv);
    SetUpApplication();
    // Building the window reads no table and shows no box, so it need not wait for the database;
    // it is shown only once the database is open.
    auto frmMain = std::make_unique<TfrmMain>();
    // Style and native window too, so that showing it later only maps and paints it.
    frmMain->ensurePolished();
    frmMain->winId();
    opener.join();
    ClearMessageBoxSeam();
    InstallBoxReporter();
    for (const ShownBox& box : dataModuleBoxes)
        ShowMessageBox(nullptr, box.text, box.icon, box.title);

    if (!dm->adocLocal.Connected()) {
        frmMain.reset();
        ShowMessageBox(nullptr, QStringLiteral("本地连接失败，请检查文件是否丢失！"), BoxIcon::Error);
        return 1;
    }

    // Other processes of the user may ask the running instance to end.
    frmMain->ListenForQuitRequests(QuitRequestSocketPath(QStringLiteral("Vorlenta2013标准版")));
    InstallStartupProbe(frmMain.get());
    frmMain->show();
    const int rc = app.exec();
    frmMain.reset();
    dm.reset(); // after the main window
    return rc;
}
