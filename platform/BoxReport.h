#pragma once
// Boxes raised by code without widgets (the data layer, the paper generator): each is handed to the
// reporter the application installs, which shows it as a message box. Qt Core only, so that logic and
// its tests need no QApplication. The test seam (SetMessageBoxSeam, RecordingBoxes) answers every box,
// whether raised here or shown by ShowMessageBox.
#include <QString>
#include <functional>
#include <vector>

enum class BoxIcon { Information, Error, Warning, Question };
enum class BoxAnswer { Ok, Yes, No };

struct ShownBox {
    QString text;
    QString title;
    BoxIcon icon = BoxIcon::Information;
    bool yesNo = false; // question boxes offer Yes and No
    // Return presses 否 rather than 是: questions whose Yes cannot be taken back.
    bool noByDefault = false;
};

// Raises a box with the program's title "信息" and returns the answer. The seam answers first, then
// the KARVELLO_BOX_LOG file, then the installed reporter; without any of them the box is written to
// the log (qWarning) and answered Ok, or No for a question.
BoxAnswer ReportBox(const QString& text, BoxIcon icon, const QString& title = QStringLiteral("信息"));

// The application's way of showing a box (ShowMessageBox with no owner, see InstallBoxReporter).
// Installed on the GUI thread before any worker thread may report.
using BoxReporter = std::function<BoxAnswer(const ShownBox&)>;
void SetBoxReporter(BoxReporter reporter);

// The part of showing a box that needs no window: the seam, then the KARVELLO_BOX_LOG file. True
// when one of them answered (into `answer`).
bool AnswerBoxWithoutWindow(const ShownBox& box, BoxAnswer& answer);

// Only the KARVELLO_BOX_LOG file (the seam left out).
bool AnswerBoxFromLog(const ShownBox& box, BoxAnswer& answer);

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
