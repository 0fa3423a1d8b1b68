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

    // Fills the window from Score (runs when the window is shown).
    void FormShow();

    TPictureBox* imgFace = nullptr;
    QLabel* lblHint1 = nullptr;
    QLabel* lblHint2 = nullptr;
    QLabel* lblHint3 = nullptr;

    // The size with the frame; the client area is that less a fixed frame (FormSize.h).
    static constexpr int kOuterWidth = 400;
    static constexpr int kOuterHeight = 230;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void centreOnScreen();
};
