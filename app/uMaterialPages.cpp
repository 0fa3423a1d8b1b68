// The pages of the study material (the tile list on tsList, the topic page on tsShowImage) and the
// picture viewer opened from the question's picture or movie.
#include "ApplicationHook.h"
#include "MovieView.h"
#include "PictureBox.h"
#include "uBigPic.h"
#include "uListTiles.h"
#include "uMain.h"
#include "uPackClient.h"
#include "uQuestionPage.h"
#include "uStudyMaterial.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>

void TfrmMain::PrepareMaterialPages() {
    listPage = new TListPage(tsList);
    materialPage = new TMaterialPage(tsShowImage, pcMain, listPage);
    if (questionPage) questionPage->OnMediaClick = [this] { imgSubPicClick(); };
}

void TfrmMain::ListMaterialTopics(const QString& firstName) {
    materialPage->ListMaterialTopics(firstName);
}

void TfrmMain::FreeImageCells() {
    materialPage->FreeImageCells();
}

namespace {
// The main window's hook, harmless once the window is gone or going: events keep coming while its
// widgets are torn down, after the window's own part has ended (the window marks that).
TMessageHook MainHook(TfrmMain* frm) {
    return [window = QPointer<QObject>(frm), frm](QObject* target, QEvent* event) {
        if (!window || window->property(kMainWindowEnding).toBool()) return false;
        return frm->MovieClickHook(target, event);
    };
}

// The viewer has no owner: once it closes, the main window is made active again with the focus
// where it was, so the keyboard goes on where the learner left it.
void RunViewer(TfrmBigPic* viewer) {
    QPointer<QWidget> focus = QApplication::focusWidget();
    QPointer<QWidget> window = focus ? focus->window() : nullptr;
    viewer->exec();
    if (!window) return;
    window->activateWindow();
    if (focus) focus->setFocus(Qt::OtherFocusReason);
}
} // namespace

void TfrmMain::InstallMovieClickHook() {
    SetApplicationHook(MainHook(this));
}

bool TfrmMain::MovieClickHook(QObject* target, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress || !questionPage || target != questionPage->sfSubMovie)
        return false;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
    TQuestionPage& page = *questionPage;
    if (page.CurSub < 1 || page.CurSub > page.QuestionTotal()) return false;
    const TSub& sub = page.Subs[static_cast<std::size_t>(page.CurSub)];

    auto* viewer = new TfrmBigPic(MainHook(this));
    frmBigPic = viewer;
    const QString path = LoadFromPack(sub.SubSubID == 1 ? TPack::QuestionArt1 : TPack::QuestionArt3,
                                      sub.SubContentPic, sub.SubContentPicType);
    viewer->PlayMovie(path);
    // Question media live only for their display: the movie is read, the file goes.
    if (!path.isEmpty() && QFile::exists(path)) QFile::remove(path);
    RunViewer(viewer);
    // The question's own movie never sees the press.
    return true;
}

void TfrmMain::imgSubPicClick() {
    // Movie clicks come through the application hook; only the picture opens the viewer here.
    if (!questionPage || !questionPage->imgSubPic->isVisible() || questionPage->imgSubPic->IsEmpty()) return;
    auto* viewer = new TfrmBigPic(MainHook(this));
    frmBigPic = viewer;
    viewer->ShowPicture(questionPage->imgSubPic->Image());
    RunViewer(viewer);
}
