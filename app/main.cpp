// Program start: one instance, the local database, then the main window.
#include "MessageBox.h"
#include "SingleInstance.h"
#include "StartupProbe.h"
#include "uDataModule.h"
#include "uMain.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The title names the program to the desktop. No display name: Qt would append it to every
    // window caption, and the caption is the selected bank's.
    QApplication::setApplicationName(QStringLiteral("Vorlenta2013标准版"));
    QApplication::setApplicationVersion(QStringLiteral("5.07"));
    // The forms ask for Song faces by their Windows names.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));
    QFont::insertSubstitution(QStringLiteral("宋体-PUA"), QStringLiteral("Noto Serif CJK SC"));

    SingleInstance instance(QStringLiteral("Vorlenta2013标准版"));
    if (!instance.TryAcquire()) {
        ShowMessageBox(nullptr, QStringLiteral("程序已在运行中！"), BoxIcon::Information);
        return 0;
    }

    TdmMain dm;
    if (!dm.adocLocal.Connected()) {
        ShowMessageBox(nullptr, QStringLiteral("本地连接失败，请检查文件是否丢失！"), BoxIcon::Error);
        return 1;
    }

    TfrmMain frmMain;
    InstallStartupProbe(&frmMain);
    frmMain.show();
    return app.exec();
}
