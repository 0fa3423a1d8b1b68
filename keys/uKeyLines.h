#pragma once
// The eight key lines shared by the page "键盘设置" and the dialog: a label, the chooser in a gap of
// its text, the rest of the text. The page and the dialog differ only in where the lines go.
#include "AnswerKeys.h"

#include <QColor>
#include <QString>
#include <array>

class QComboBox;
class QLabel;
class QWidget;

struct TKeyLineGeometry {
    int labelX = 0;
    std::array<int, 8> y{}; // A, B, C, D, 对, 错, previous, next
    int answerChooserX = 0; // the six keypad choosers
    int moveChooserX = 0;   // the two page-key choosers
    int chooserWidth = 0;
};

struct TKeyChoosers {
    QComboBox* cbKeyA = nullptr;
    QComboBox* cbKeyB = nullptr;
    QComboBox* cbKeyC = nullptr;
    QComboBox* cbKeyD = nullptr;
    QComboBox* cbKeyRight = nullptr;
    QComboBox* cbKeyWrong = nullptr;
    QComboBox* cbKeyLast = nullptr;
    QComboBox* cbKeyNext = nullptr;
    // The labels before each chooser, in the same order.
    std::array<QLabel*, 8> labels{};

    std::array<QComboBox*, 8> All() const {
        return {cbKeyA, cbKeyB, cbKeyC, cbKeyD, cbKeyRight, cbKeyWrong, cbKeyLast, cbKeyNext};
    }
    // Each chooser at the position of its field; a value that is no position shows empty.
    void Set(const TAnswerKeys& keys) const;
    // The positions the choosers show, -1 for an empty one.
    TAnswerKeys Get() const;
};

// Builds the lines on `parent` (its font is the labels' font); the choosers' text in `chooserPixels`
// pixels and `chooserText` colour.
TKeyChoosers BuildKeyLines(QWidget* parent, const TKeyLineGeometry& g, int chooserPixels,
                           const QColor& chooserText);

// The save of the page and of the dialog: refuses equal choices with a warning; otherwise puts
// them in force in `inForce` and writes them to `iniPath`. True when the keys were also written;
// a failed write is shown and leaves the file as it was.
bool SaveKeyChoices(QWidget* owner, const TAnswerKeys& chosen, TAnswerKeys& inForce, const QString& iniPath);
