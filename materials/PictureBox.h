#pragma once
// A picture control in the manner of a form's image: stretched, proportional and centred flags.
#include <QImage>
#include <QWidget>

// Where a picture of `picture` size is drawn in a box of `box` size.
//  stretch: fill the box (keeping proportions when `proportional`);
//  proportional alone: a picture that fits keeps its size, a larger one shrinks to fit;
//  neither: the picture's own size. `center` centres the result, otherwise it sits top left.
QRect PictureRect(QSize picture, QSize box, bool stretch, bool proportional, bool center);

class TPictureBox : public QWidget {
    Q_OBJECT
public:
    explicit TPictureBox(QWidget* parent = nullptr);

    bool Stretch() const { return stretch_; }
    bool Proportional() const { return proportional_; }
    bool Center() const { return center_; }
    void SetStretch(bool on);
    void SetProportional(bool on);
    void SetCenter(bool on);

    // Decodes the file (JPEG, PNG, BMP, first GIF frame); on any failure the picture is cleared.
    bool LoadFromFile(const QString& path);
    void SetImage(const QImage& image);
    void Clear();
    bool IsEmpty() const { return image_.isNull(); }
    QImage Image() const { return image_; }
    // The rectangle the picture occupies now.
    QRect PictureArea() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QImage image_;
    bool stretch_ = false;
    bool proportional_ = false;
    bool center_ = false;
    bool pressed_ = false;
};
