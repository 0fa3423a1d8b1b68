#pragma once
// The movie control: plays video-in-SWF, looping, scaled to show the whole movie (letterboxed).
#include "MovieDecoder.h"

#include <QTimer>
#include <QWidget>

class TMovieView : public QWidget {
    Q_OBJECT
public:
    explicit TMovieView(QWidget* parent = nullptr);

    // Loads the movie and, like the control it stands for, starts playing it at once. The file is
    // read completely, so it may be deleted right after. An empty path or a file that cannot be
    // played leaves the control blank, without a message.
    void SetMovie(const QString& path);
    QString Movie() const { return path_; }
    void Play();
    void Stop();
    bool IsPlaying() const { return timer_.isActive(); }
    // True while a playable movie is loaded.
    bool HasMovie() const { return decoder_.IsOpen(); }
    QImage CurrentFrame() const { return frame_; }
    // How often the movie has started again from its beginning since it was set.
    int LoopCount() const { return loops_; }
    // Where the current frame is drawn in the control.
    QRect MovieArea() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void Advance();

    QString path_;
    TMovieDecoder decoder_;
    QImage frame_;
    QTimer timer_;
    int loops_ = 0;
};
