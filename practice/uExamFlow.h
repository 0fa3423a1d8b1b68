#pragma once
// The mock exam on the question page: hand-in with its result window, review, retake of the same
// paper and a new paper. The main window creates one TExamFlow for its question page; it plugs
// into the page's exam hooks.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class TQuestionPage;

class TExamFlow : public QObject {
    Q_OBJECT
public:
    // Owned by the page; installs the page's OnRepeatExamClick and OnNewExamClick.
    explicit TExamFlow(TQuestionPage* page);

    // Clicks the menu button "模拟考试" (tb1g), which sets the exam layout and draws a new paper.
    std::function<void()> ClickExamMenu;
    // Shows the result window for a score and returns when the learner has closed it.
    std::function<void(int score)> ShowExamResult;

    // kCaptionHandIn hands in, any other caption retakes the same paper.
    void btnRepeatExamClick();
    void btnNewExamClick();
    // Score of the current question set for the selected bank.
    int ExamScore() const;

private:
    void handIn();
    // Stores the handed-in paper (the exam and its wrong answers for the book); why it could not,
    // or empty.
    QString storeHandIn(int score);
    void retake();
    QPointer<TQuestionPage> page_;
};

// Draws a paper for the selected bank into the page (SubMode already "模拟考试"). When nothing
// usable was drawn the page is left empty and without its hand-in button.
bool BuildExamPaper(TQuestionPage& page);
