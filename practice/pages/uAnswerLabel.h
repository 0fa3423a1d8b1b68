#pragma once
// The answer texts of the question page ("正确答案" and "你的答案"): a label of a fixed place whose
// text is drawn in the largest type up to its own size that fits the width, so a long answer such
// as "ABCD" never runs into the mark beside it.
#include <QFont>
#include <QLabel>

// The largest pixel size from `largest` down to `smallest` at which `text` in `font` is at most
// `width` pixels wide (`smallest` when none is).
int FittedPixelSize(QFont font, const QString& text, int width, int largest, int smallest);

class TAnswerLabel : public QLabel {
public:
    explicit TAnswerLabel(QWidget* parent = nullptr);
    // Its place is fixed: a resize to the text (adjustSize) keeps it.
    QSize sizeHint() const override { return size(); }
    QSize minimumSizeHint() const override { return size(); }
    // The pixel size the current text is drawn in.
    int DrawnPixelSize() const;

protected:
    void paintEvent(QPaintEvent*) override;
};
