#pragma once
// Modal message boxes with the program's title "信息", and a seam that lets tests record and answer them.
#include <QString>
#include <functional>
#include <vector>

class QWidget;

enum class BoxIcon { Information, Error, Warning, Question };
enum class BoxAnswer { Ok, Yes, No };

struct ShownBox {
    QString text;
    QString title;
    BoxIcon icon = BoxIcon::Information;
    bool yesNo = false; // question boxes offer Yes and No
};

// Shows a modal box owned by `owner` (may be null) and returns the button pressed.
// Question boxes (icon Question) have Yes and No; all others have one OK button.
BoxAnswer ShowMessageBox(QWidget* owner, const QString& text, BoxIcon icon,
                         const QString& title = QStringLiteral("信息"));

// Test seam: while installed, boxes are not shown; each is handed to the seam, which answers it.
using MessageBoxSeam = std::function<BoxAnswer(const ShownBox&)>;
void SetMessageBoxSeam(MessageBoxSeam seam);
void ClearMessageBoxSeam();

// A seam that records every box and answers questions with a fixed answer.
class RecordingBoxes {
public:
    explicit RecordingBoxes(BoxAnswer answerToQuestions = BoxAnswer::Yes);
    ~RecordingBoxes();
    RecordingBoxes(const RecordingBoxes&) = delete;
    RecordingBoxes& operator=(const RecordingBoxes&) = delete;
    const std::vector<ShownBox>& boxes() const { return boxes_; }
    void clear() { boxes_.clear(); }
    void setAnswer(BoxAnswer a) { answer_ = a; }

private:
    std::vector<ShownBox> boxes_;
    BoxAnswer answer_;
};
