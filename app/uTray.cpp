// The notification-area icon and its menu, and the quit request of another process.
#include "ProgressMenu.h"
#include "QuitRequest.h"
#include "WindowIcon.h"
#include "uMain.h"
#include "uProc.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>

namespace {

const char* kTrayMenuStyle = R"(
QMenu {
    background: #F5FAFF;
    border: 1px solid #7FB2EC;
    padding: 2px;
    font-family: "宋体";
    font-size: 12px;
}
QMenu::item {
    padding: 6px 24px 6px 20px;
    color: #004080;
}
QMenu::item:selected {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #D1E7FE, stop:1 #A3CDFC);
    color: black;
}
)";

// Shows the tray icon with the window's first show: a program that does not get as far as its
// window (no database) puts nothing in the notification area.
class TShowWithWindow : public QObject {
public:
    TShowWithWindow(QWidget* window, QSystemTrayIcon* icon) : QObject(icon), icon_(icon) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            icon_->show();
            deleteLater();
        }
        return false;
    }

private:
    QSystemTrayIcon* icon_;
};

} // namespace

QUrl SiteUrl(const QString& host) {
    QUrl u;
    u.setScheme(QStringLiteral("http"));
    // A bare host name only: no scheme, user, port or path can ride along.
    u.setHost(host.trimmed(), QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty()) return {};
    return u;
}

void TfrmMain::BuildTrayMenu() {
    pmIcon = new QMenu(this);
    pmIcon->setObjectName(QStringLiteral("pmIcon"));
    pmIcon->setStyleSheet(QString::fromUtf8(kTrayMenuStyle));
    auto add = [this](const char* name, const QString& caption) {
        QAction* a = pmIcon->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, a] { miShowMainFormClick(a); });
        return a;
    };
    miShowMainForm = add("miShowMainForm", QStringLiteral("显示主窗体(&S)"));
    miBrisa = add("miBrisa", QStringLiteral("Vorlenta网(&T)"));
    miKeyBoardSet = add("miKeyBoardSet", QStringLiteral("键盘设置(&K)"));
    miQuit = add("miQuit", QStringLiteral("退出系统(&Q)"));
    AddProgressMenu(this, pmIcon, miQuit);
}

void TfrmMain::SetTrayIcon(const QString& mode) {
    if (mode == u"A") {
        if (!pmIcon) BuildTrayMenu();
        if (!trayIcon) {
            trayIcon = new QSystemTrayIcon(WindowIcon(), this);
            trayIcon->setObjectName(QStringLiteral("trayIcon"));
            trayIcon->setToolTip(QStringLiteral("Vorlenta2013标准版V5.07"));
            connect(trayIcon, &QSystemTrayIcon::activated, this,
                    [this](QSystemTrayIcon::ActivationReason r) { WMTrayNotify(TrayNotification(r)); });
        }
        // Shown also when no notification area is there yet: the icon appears when one starts, and
        // again after it restarts.
        if (isVisible())
            trayIcon->show();
        else
            new TShowWithWindow(this, trayIcon);
    } else if (mode == u"D") {
        delete trayIcon;
        trayIcon = nullptr;
    }
}

int TfrmMain::TrayNotification(int reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return kTrayLeftUp;
    case QSystemTrayIcon::DoubleClick:
        return kTrayLeftDouble;
    case QSystemTrayIcon::Context:
        return kTrayRightUp;
    default:
        return 0;
    }
}

void TfrmMain::WMTrayNotify(int lParam) {
    const QPoint cursor = QCursor::pos();
    if (lParam == kTrayLeftUp || lParam == kTrayLeftDouble) {
        RestoreApplication();
    } else if (lParam == kTrayRightUp) {
        // In front, so that a click elsewhere closes the menu; a minimised window stays minimised.
        if (!isMinimized()) {
            raise();
            activateWindow();
        }
        pmIcon->popup(cursor);
    }
}

void TfrmMain::RestoreApplication() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TfrmMain::miShowMainFormClick(QAction* sender) {
    const QString caption = sender->text();
    if (caption == u"显示主窗体(&S)") {
        RestoreApplication();
    } else if (caption == u"键盘设置(&K)") {
        RestoreApplication();
        ShowKeyboardSetDialog();
    } else if (caption == u"Vorlenta网(&T)") {
        const QUrl site = SiteUrl(TURLInfo.SiteHost);
        if (site.isValid()) QDesktopServices::openUrl(site); // failures are the desktop's to show
    } else {
        close(); // asks first
    }
}

bool TfrmMain::ListenForQuitRequests(const QString& socketPath) {
    if (socketPath.isEmpty()) return false;
    auto* server = new TQuitRequestServer(this);
    QString why;
    if (!server->Listen(socketPath, &why)) {
        delete server;
        // karvello-quit will not reach this run; said where someone starting it from a shell sees it.
        std::fprintf(stderr, "karvello: 收不到退出请求（%s：%s）\n", socketPath.toLocal8Bit().constData(),
                     why.toLocal8Bit().constData());
        return false;
    }
    connect(server, &TQuitRequestServer::QuitRequested, this, &TfrmMain::WMQuitRequest);
    return true;
}

void TfrmMain::WMQuitRequest() {
    if (quitRequested_) return;
    quitRequested_ = true;
    // Ends without the question and without clearing the cache folder. The window stays usable
    // meanwhile; exit() leaves every running event loop, an open box's too.
    QTimer::singleShot(1000, this, [] { QCoreApplication::exit(0); });
}

// The desktop's panel needs no restoring here: there is no taskbar window to bring back.
void TfrmMain::RestoreTaskbar() {}
