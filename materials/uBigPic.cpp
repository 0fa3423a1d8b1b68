#include "uBigPic.h"

#include "MovieView.h"
#include "PictureBox.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

TfrmBigPic* frmBigPic = nullptr;

TfrmBigPic::TfrmBigPic(TMessageHook mainHook) : QDialog(nullptr), mainHook_(std::move(mainHook)) {
    setObjectName(QStringLiteral("frmBigPic"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Title bar with the close button only; the frame can be resized.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // 800 x 500 with a sizeable frame (4 pixels a side, a 22-pixel caption).
    resize(792, 470);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(14);
    setFont(f);

    auto* fill = new QGridLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    imgSubPic = new TPictureBox(this);
    imgSubPic->setObjectName(QStringLiteral("imgSubPic"));
    imgSubPic->setCursor(Qt::PointingHandCursor);
    imgSubPic->SetCenter(true);
    imgSubPic->SetProportional(true);
    imgSubPic->hide();
    fill->addWidget(imgSubPic, 0, 0);
    sfSubMovie = new TMovieView(this);
    sfSubMovie->setObjectName(QStringLiteral("sfSubMovie"));
    sfSubMovie->setCursor(Qt::PointingHandCursor);
    sfSubMovie->hide();
    fill->addWidget(sfSubMovie, 0, 0);
    connect(imgSubPic, &TPictureBox::clicked, this, &TfrmBigPic::imgSubPicClick);

    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    FormCreate();
}

TfrmBigPic::~TfrmBigPic() {
    FormClose();
    if (frmBigPic == this) frmBigPic = nullptr;
}

void TfrmBigPic::FormCreate() {
    setWindowTitle(QStringLiteral("大图显示 -- 单击图片关闭"));
    SetApplicationHook([this](QObject* target, QEvent* event) { return ViewerClickHook(target, event); });
}

void TfrmBigPic::ShowPicture(const QImage& picture) {
    sfSubMovie->hide();
    imgSubPic->SetImage(picture);
    imgSubPic->show();
}

void TfrmBigPic::PlayMovie(const QString& path) {
    imgSubPic->hide();
    sfSubMovie->show();
    sfSubMovie->SetMovie(path);
}

void TfrmBigPic::FormShow() {
    // Both controls fill the client area now. No events are run here: the modal loop has not begun
    // yet, and a close handled this early would leave it waiting for a hidden window.
    layout()->activate();
}

bool TfrmBigPic::ViewerClickHook(QObject* target, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress || target != sfSubMovie) return false;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
    close();
    return true;
}

void TfrmBigPic::imgSubPicClick() {
    close();
}

void TfrmBigPic::done(int result) {
    FormClose();
    QDialog::done(result);
}

void TfrmBigPic::FormClose() {
    if (closed_) return;
    closed_ = true;
    sfSubMovie->Stop();
    SetApplicationHook(mainHook_);
}

void TfrmBigPic::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TfrmBigPic::closeEvent(QCloseEvent* e) {
    FormClose();
    // Rejects: the modal loop ends and the viewer is freed.
    QDialog::closeEvent(e);
}
