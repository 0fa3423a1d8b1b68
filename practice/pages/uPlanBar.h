#pragma once
// The progress bar under the question: total parts = questions in the set, completed parts = the
// current question, with its rounded percentage as text.
#include <QWidget>

class TPlanBar : public QWidget {
    Q_OBJECT
public:
    explicit TPlanBar(QWidget* parent = nullptr);

    int TotalParts() const { return total_; }
    int PartsComplete() const { return done_; }
    // A new total resets the completed parts to 0.
    void SetTotalParts(int total);
    // Clamped to 0..total.
    void SetPartsComplete(int done);
    int Percent() const;

signals:
    void pressed(int x);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    int total_ = 0;
    int done_ = 0;
};
