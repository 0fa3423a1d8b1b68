#pragma once
// The mock exam on the question page: hand-in with its result window, review, retake of the same
// paper and a new paper. The main window creates one TExamFlow for its question page; it plugs
// into the page's exam hooks.
#include "ExamClock.h"
#include "PracticeSql.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class QLabel;

class TQuestionPage;

class TExamFlow : public QObject {
    Q_OBJECT
public:
    // Owned by the page; installs the page's OnRepeatExamClick and OnNewExamClick.
    explicit TExamFlow(TQuestionPage* page);

    // Clicks the menu button "模拟考试" (tb1g), which sets the exam layout and draws a new paper.
    std::function<void()> ClickExamMenu;
    // Shows the result window for a score and returns when the learner has closed it; `timeRanOut`
    // when the clock handed the paper in.
    std::function<void(int score, bool timeRanOut)> ShowExamResult;

    // kCaptionHandIn hands in, any other caption retakes the same paper.
    void btnRepeatExamClick();
    void btnNewExamClick();
    // Score of the current question set for the bank the paper was drawn for.
    int ExamScore() const;
    // Leaving the exam through another menu entry: a running paper is dropped without scoring and
    // its clock stops; nothing is stored.
    void LeaveExam();
    // The bank the paper on the page was drawn for; a later bank choice does not change it.
    const TBankScope& PaperBank() const { return paperBank_; }

    // The exam clock (time left as mm:ss in lblExamClock on the exam page). A new paper and a
    // retake start the full time, hand-in stops it; at 00:00 the paper is handed in once, without
    // the question. The limits come from the deployment settings (0: no clock).
    void StartClock();
    const TExamClock& Clock() const { return clock_; }
    // Milliseconds of a monotonic clock (tests put a clock of their own here).
    std::function<std::int64_t()> NowMs;
    std::int64_t ClockNowMs() const { return NowMs ? NowMs() : monotonic_.elapsed(); }
    // One look at the clock (the page's timer does it five times a second).
    void ClockTick();
    // How the last hand-in went: seconds from the paper's start, whether the time ran out.
    int LastSecondsUsed() const { return lastSecondsUsed_; }
    bool LastHandInTimedOut() const { return lastTimedOut_; }
    QLabel* lblExamClock = nullptr;

private:
    void handIn(bool byClock);
    // Stores the handed-in paper (the exam and its wrong answers for the book); why it could not,
    // or empty.
    QString storeHandIn(int score);
    void retake();
    void stopClock(std::int64_t nowMs);
    QPointer<TQuestionPage> page_;
    TBankScope paperBank_;
    TExamClock clock_;
    QElapsedTimer monotonic_;
    QTimer tick_;
    std::int64_t paperStartMs_ = 0;
    bool handingIn_ = false;
    int lastSecondsUsed_ = 0;
    bool lastTimedOut_ = false;
};

// Draws a paper for the selected bank into the page (SubMode already "模拟考试"). When nothing
// usable was drawn the page is left empty and without its hand-in button.
bool BuildExamPaper(TQuestionPage& page);
