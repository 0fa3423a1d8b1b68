#include "MovieView.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr qint64 kMaxMovieBytes = 128LL * 1024 * 1024;
}

TMovieView::TMovieView(QWidget* parent) : QWidget(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TMovieView::Advance);
}

void TMovieView::SetMovie(const QString& path) {
    timer_.stop();
    decoder_.Close();
    frame_ = QImage();
    loops_ = 0;
    path_ = path;
    update();
    if (path.isEmpty()) return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxMovieBytes) return;
    const QByteArray bytes = f.readAll();
    if (!decoder_.Open(bytes) || !decoder_.NextFrame(frame_)) {
        decoder_.Close();
        frame_ = QImage();
        return;
    }
    Play();
}

void TMovieView::Play() {
    if (!decoder_.IsOpen() || timer_.isActive()) return;
    timer_.start(static_cast<int>(std::lround(1000.0 / decoder_.FramesPerSecond())));
}

void TMovieView::Stop() {
    timer_.stop();
}

void TMovieView::Advance() {
    QImage next;
    if (!decoder_.NextFrame(next)) {
        // End of the movie: start again from the first frame.
        if (!decoder_.Rewind() || !decoder_.NextFrame(next)) {
            timer_.stop();
            return;
        }
        ++loops_;
    }
    frame_ = next;
    update();
}

QRect TMovieView::MovieArea() const {
    if (frame_.isNull() || width() <= 0 || height() <= 0) return {};
    const QSize s = frame_.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
}

void TMovieView::paintEvent(QPaintEvent*) {
    if (frame_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(MovieArea(), frame_);
}

void TMovieView::mouseReleaseEvent(QMouseEvent* e) {
    QWidget::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
}
