// Steps the main window takes on behalf of other parts of the program. Each part replaces its
// function here with the real one when it is built; until then they do the least that keeps the
// window correct.
#include "Panel.h"
#include "PictureBox.h"
#include "uMain.h"

#include <QGridLayout>

// Movie clicks are seen by an application-wide event filter (the picture viewer).
void TfrmMain::InstallMovieClickHook() {}

// The notification-area icon: "A" adds it, "D" removes it.
void TfrmMain::SetTrayIcon(const QString& mode) { Q_UNUSED(mode); }

namespace {
// The picture fills its pane and shows; the web pane stays hidden.
void showPicture(QWidget* pane, TPictureBox* picture, QWidget* web) {
    if (auto* grid = qobject_cast<QGridLayout*>(pane->layout()))
        grid->setAlignment(picture, Qt::Alignment());
    picture->setMinimumWidth(0);
    picture->setMaximumWidth(QWIDGETSIZE_MAX);
    picture->show();
    web->hide();
}
} // namespace

// Until the web panes exist, both panes always show their pictures.
void TfrmMain::ShowHeadPane(bool showWeb, const QString& url) {
    Q_UNUSED(showWeb);
    Q_UNUSED(url);
    showPicture(pnlHead, imgHead, wbHead);
}

void TfrmMain::ShowMainPagePane(bool showWeb, const QString& url) {
    Q_UNUSED(showWeb);
    Q_UNUSED(url);
    showPicture(tsMainPage, imgMainPage, wbMainPage);
}

// The background check whether the remote server answers.
void TfrmMain::StartConnectivityCheck(bool checkHead, bool checkMainPage) {
    Q_UNUSED(checkHead);
    Q_UNUSED(checkMainPage);
}

// There is no taskbar window to restore on this desktop.
void TfrmMain::RestoreTaskbar() {}
