#include "PictureBox.h"

#include "ImageDecode.h"

#include <QMouseEvent>
#include <QPainter>

QRect PictureRect(QSize picture, QSize box, bool stretch, bool proportional, bool center) {
    if (picture.isEmpty() || box.isEmpty()) return {};
    QSize size = picture;
    if (stretch)
        size = proportional ? picture.scaled(box, Qt::KeepAspectRatio) : box;
    else if (proportional && (picture.width() > box.width() || picture.height() > box.height()))
        size = picture.scaled(box, Qt::KeepAspectRatio);
    if (size.isEmpty()) size = size.expandedTo(QSize(1, 1));
    QPoint origin(0, 0);
    if (center) origin = QPoint((box.width() - size.width()) / 2, (box.height() - size.height()) / 2);
    return QRect(origin, size);
}

TPictureBox::TPictureBox(QWidget* parent) : QWidget(parent) {}

void TPictureBox::SetStretch(bool on) {
    stretch_ = on;
    update();
}
void TPictureBox::SetProportional(bool on) {
    proportional_ = on;
    update();
}
void TPictureBox::SetCenter(bool on) {
    center_ = on;
    update();
}

bool TPictureBox::LoadFromFile(const QString& path) {
    QImage image;
    if (!LoadPictureFile(image, path)) {
        Clear();
        return false;
    }
    SetImage(image);
    return true;
}

void TPictureBox::SetImage(const QImage& image) {
    image_ = image;
    update();
}

void TPictureBox::Clear() {
    image_ = QImage();
    update();
}

QRect TPictureBox::PictureArea() const {
    return PictureRect(image_.size(), size(), stretch_, proportional_, center_);
}

void TPictureBox::paintEvent(QPaintEvent*) {
    if (image_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(PictureArea(), image_);
}

void TPictureBox::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton;
    QWidget::mousePressEvent(e);
}

void TPictureBox::mouseReleaseEvent(QMouseEvent* e) {
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    QWidget::mouseReleaseEvent(e);
    if (click) emit clicked();
}
