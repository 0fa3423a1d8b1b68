#pragma once
// A GIF animator: plays an animated GIF centred in the control (shrunk to fit when larger).
#include <QBuffer>
#include <QMovie>
#include <QWidget>

#include <memory>

class TGifView : public QWidget {
    Q_OBJECT
public:
    explicit TGifView(QWidget* parent = nullptr);
    ~TGifView() override;

    // Reads the whole file (it may be deleted afterwards) and starts the animation; a file that is
    // not a readable GIF leaves the control empty.
    bool LoadFromFile(const QString& path);
    void Clear();
    bool IsEmpty() const { return !movie_; }
    QImage CurrentImage() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::unique_ptr<QMovie> movie_;
    std::unique_ptr<QBuffer> buffer_;
};
