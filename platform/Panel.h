#pragma once
// A plain panel: a solid or vertically graded background and an optional border of a given width
// and colour. Children are laid out inside the border.
#include <QColor>
#include <QFrame>

class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);

    void setColor(const QColor& c);
    // A vertical gradient from `top` to `bottom`; an invalid `bottom` means a solid colour.
    void setGradient(const QColor& top, const QColor& bottom);
    void setBorder(int width, const QColor& color);
    int borderWidth() const { return borderWidth_; }
    QColor color() const { return top_; }
    QColor borderColor() const { return borderColor_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor top_;
    QColor bottom_;
    int borderWidth_ = 0;
    QColor borderColor_;
};
