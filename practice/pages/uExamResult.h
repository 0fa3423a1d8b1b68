#pragma once
// The small modal window that tells the learner the score of a handed-in paper.
#include <QDialog>

class QLabel;
class TPictureBox;

class TfrmExamResult : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExamResult(QWidget* parent = nullptr);

    // Set by the caller before the window is shown.
    int Score = 0;
    // The exam clock ran out and the paper was handed in by it (lblTimeOut says so).
    bool TimeRanOut = false;

    // Fills the window from Score (runs when the window is shown).
    void FormShow();

    TPictureBox* imgFace = nullptr;
    QLabel* lblHint1 = nullptr;
    QLabel* lblHint2 = nullptr;
    QLabel* lblHint3 = nullptr;
    QLabel* lblTimeOut = nullptr; // below the three hints; shown only when the time ran out

    // The size with the frame; the client area is that less a fixed frame (FormSize.h).
    static constexpr int kOuterWidth = 400;
    static constexpr int kOuterHeight = 230;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void centreOnScreen();
};
