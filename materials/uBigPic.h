#pragma once
// The picture viewer "大图显示 -- 单击图片关闭": a modal window that shows a question's picture or
// plays its movie larger. A click on the picture or movie closes it, as does its close button. While
// it is open its own hook replaces the main window's application hook; closing it by any means puts
// the main window's hook back.
#include "ApplicationHook.h"

#include <QDialog>
#include <QImage>

class TMovieView;
class TPictureBox;

class TfrmBigPic : public QDialog {
    Q_OBJECT
public:
    // Made without an owner; frees itself once closed. `mainHook` is reinstalled when it closes.
    explicit TfrmBigPic(TMessageHook mainHook);
    ~TfrmBigPic() override;

    // Opening with a picture (its own copy) or a movie (read completely, so the file may go).
    void ShowPicture(const QImage& picture);
    void PlayMovie(const QString& path);

    TPictureBox* imgSubPic = nullptr;
    TMovieView* sfSubMovie = nullptr;

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormClose();
    void imgSubPicClick();
    bool ViewerClickHook(QObject* target, QEvent* event);

    void done(int result) override; // Esc and the close button end here as well

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    TMessageHook mainHook_;
    bool closed_ = false;
};

// The viewer that is open, or null.
extern TfrmBigPic* frmBigPic;
