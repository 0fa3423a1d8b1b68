#pragma once
// The path bar above the question: a breadcrumb of texts separated by ">", each item underlined
// while the mouse is over it, on a gradient strip.
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class TPathBar : public QWidget {
    Q_OBJECT
public:
    explicit TPathBar(QWidget* parent = nullptr);

    // Removes all items, then adds one per non-empty text, in order.
    void SetItems(const QStringList& texts);
    QStringList Items() const { return items_; }
    // What a click on item `index` does (cleared by SetItems).
    void SetItemAction(int index, std::function<void()> action);
    // The way back by keyboard (Esc): runs the action of the nearest item that has one; false when
    // no item leads anywhere.
    bool GoBack();
    int ItemAt(QPoint p) const;
    QRect ItemRect(int index) const;

signals:
    void itemClicked(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;

private:
    void relayout();
    QStringList items_;
    std::vector<QRect> rects_;
    std::vector<std::function<void()>> actions_;
    int hover_ = -1;
};
