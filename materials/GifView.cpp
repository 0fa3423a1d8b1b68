#include "GifView.h"

#include "PictureBox.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>

TGifView::TGifView(QWidget* parent) : QWidget(parent) {}

TGifView::~TGifView() = default;

bool TGifView::LoadFromFile(const QString& path) {
    Clear();
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024 * 1024) return false;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(f.readAll());
    if (!buffer->data().startsWith("GIF8") || !buffer->open(QIODevice::ReadOnly)) return false;
    auto movie = std::make_unique<QMovie>(buffer.get(), "gif");
    movie->setCacheMode(QMovie::CacheAll);
    if (!movie->isValid() || !movie->jumpToFrame(0) || movie->currentImage().isNull()) return false;
    connect(movie.get(), &QMovie::frameChanged, this, [this] { update(); });
    buffer_ = std::move(buffer);
    movie_ = std::move(movie);
    movie_->start();
    update();
    return true;
}

void TGifView::Clear() {
    movie_.reset();
    buffer_.reset();
    update();
}

QImage TGifView::CurrentImage() const {
    return movie_ ? movie_->currentImage() : QImage();
}

void TGifView::paintEvent(QPaintEvent*) {
    if (!movie_) return;
    const QImage frame = movie_->currentImage();
    if (frame.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(PictureRect(frame.size(), size(), false, true, true), frame);
}

void TGifView::mouseReleaseEvent(QMouseEvent* e) {
    QWidget::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}
