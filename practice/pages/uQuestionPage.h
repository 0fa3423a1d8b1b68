#pragma once
// The question page (tsSubList): the question set, its display, answering and marking, the grid,
// the progress bar and the path bar. One object of this class lives on page tsSubList of the main
// window; the menu and the exam flow drive it through its operations (the layouts, hand-in review,
// retake), never through its controls. The controls are public for the tests, which find and
// drive them like a learner.
//
// EXAM HOOKS. The exam flow plugs into this page through two std::function members, set once by
// the exam code after the page is built:
//   OnRepeatExamClick  runs on a click on btnRepeatExam (kCaptionHandIn hands in, kCaptionRetake
//                      retakes; RepeatExamHandsIn() tells which);
//   OnNewExamClick     runs on a click on btnNewExam (kCaptionNewExam).
// An unset hook makes its button do nothing. The exam state lives in btnRepeatExam's caption (see
// ExamState()); QuestionCaptions.h defines every caption that carries state.
#include "PracticeSession.h"
#include "QuestionCaptions.h"
#include "QuestionSet.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QFrame;
class QLabel;
class QTextEdit;
class QPushButton;
class QTabWidget;
class TLocalQuery;
class TMovieView;
class TPathBar;
class TPauseInputHolder;
class TPictureBox;
class TPlanBar;
class TReadAloud;
class TSubGrid;

enum class TExamState { Practice, Running, HandedIn };

class TQuestionPage : public QWidget, public TPracticeFrontEnd {
    Q_OBJECT
public:
    explicit TQuestionPage(QWidget* parent = nullptr);
    ~TQuestionPage() override;

    // ---- question set ----
    TSubs Subs{1}; // element 0 holds no question
    int CurSub = 0;
    QString SubMode;
    int QuestionTotal() const { return QuestionCount(Subs); }

    // Replaces Subs by the rows of the open result `q` (left open), sets the bar total and the grid.
    void LoadQuestionSet(TLocalQuery& q) override;
    // Opening steps of a new set: fit the grid, hide the answer, show question 1, reset statistics.
    void BeginQuestionSet() override;
    // A resumed sequential set: its first unanswered question and its statistics.
    void ResumeQuestionSet() override;
    void Tell(const QString& text, BoxIcon icon) override;

    // Practice loaders (TPracticeSession on the selected bank); false (with a message) when nothing
    // was loaded.
    // `extraCondition` is " " or "and s.ChapterID = <n>"; order 1 = chapter order, else random.
    bool LoadPracticeSet(const QString& extraCondition, int order);
    bool LoadSequentialSet(bool resume);
    bool LoadSmartSet();

    // ---- display ----
    void ShowQuestion(int n);
    void SetModeButtons(const QString& mode); // kLayoutPractice = practice layout, anything else = exam
    void btnHintResultClick();
    void pcSubPageChange(int index);
    TExamState ExamState() const;

    // Path bar: one item per non-empty text, in order.
    QStringList PathTexts{QString(), QString(), QString()};
    void SetPathBar(const QStringList& texts);

    // ---- answering ----
    void btnAClick(QAbstractButton* sender);
    void btnOKClick();
    void MarkCurrentAnswer();
    void ShowAnswerStatistics();
    void btnLastClick();
    void btnNextClick();
    // Key release with virtual-key code `vk`; true when a rule consumed it. Does nothing unless the
    // page is shown. The main window's key preview calls it (an application event filter does).
    bool FormKeyUp(int vk);
    // True while the pause after a marking runs; input for the window is held back meanwhile.
    bool Pausing() const;

    // ---- grid and bar ----
    void FitGridColumns();
    void sgSubListMouseDown(Qt::MouseButton button, int row, int col);
    void pbPlanMouseDown(int x);

    // ---- exam hooks (see the top of this file) ----
    std::function<void()> OnRepeatExamClick;
    std::function<void()> OnNewExamClick;
    // Runs when a new paper has been drawn and shown (the exam clock starts).
    std::function<void()> OnExamPaperReady;
    // A click on the question's picture or animation (the enlarged viewer).
    std::function<void()> OnMediaClick;

    // Empties the set: no question shown, answer buttons and moves disabled.
    void ClearQuestionSet();

    // ---- operations for the menu and the exam flow ----
    // The practice options ("答对自动转到下一题", "语言提示" ticked, the result mark): shown for
    // practice, unticked and hidden for the exam.
    void SetPracticeOptionsShown(bool shown);
    // "正确率" and "正确/答题" back to nothing answered.
    void ResetAnswerStatistics();
    // True when btnRepeatExam hands in (its caption is kCaptionHandIn), false when it retakes.
    bool RepeatExamHandsIn() const;
    // After hand-in: the retake and new-paper buttons, the right answers, question 1.
    void ShowHandedInReview();
    // A retake of the same paper: the answers in memory cleared, the exam layout, question 1.
    void ResetForRetake();
    // No paper to answer: the set emptied and neither hand-in nor new paper offered.
    void DropExamPaper();
    void SetAnswerButtonsEnabled(bool enabled);
    // The keyboard focus to the question list.
    void FocusQuestionList();

    // ---- controls (object names as the program knows them) ----
    QWidget* pnlMain1 = nullptr; // upper block, 838 x 395
    TPathBar* pbMainPath = nullptr;
    QFrame* pnlQuestion = nullptr;
    QLabel* lblQuestion = nullptr;
    QWidget* pnlQuestionLeft = nullptr;
    QWidget* pnlQuestionClient = nullptr;
    QCheckBox* cbQuestionA = nullptr;
    QCheckBox* cbQuestionB = nullptr;
    QCheckBox* cbQuestionC = nullptr;
    QCheckBox* cbQuestionD = nullptr;
    QLabel* lblQuestionA = nullptr;
    QLabel* lblQuestionB = nullptr;
    QLabel* lblQuestionC = nullptr;
    QLabel* lblQuestionD = nullptr;
    QWidget* pnlSubPic = nullptr;
    TPictureBox* imgSubPic = nullptr;
    TMovieView* sfSubMovie = nullptr;
    QLabel* lblRightAnswer = nullptr;
    QLabel* lblRightAnswer1 = nullptr;
    QLabel* lbl2 = nullptr;
    QLabel* lblMyAnswer = nullptr;
    QLabel* lblMyAnswer1 = nullptr;
    QLabel* lbl1 = nullptr;
    QLabel* lblSubResultMark = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnA = nullptr;
    QPushButton* btnB = nullptr;
    QPushButton* btnC = nullptr;
    QPushButton* btnD = nullptr;
    QPushButton* btnLast = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnHintResult = nullptr;
    QPushButton* btnRepeatExam = nullptr;
    QPushButton* btnNewExam = nullptr;
    QLabel* lblRightRate = nullptr;
    QLabel* lblAllAndRight = nullptr;
    TPlanBar* pbPlan = nullptr;
    QWidget* pnlMain2 = nullptr; // lower block
    QTabWidget* pcSub = nullptr;
    QWidget* ts1 = nullptr;
    TSubGrid* sgSubList = nullptr;
    QCheckBox* cbToNextSub = nullptr;
    QCheckBox* cbSoundHint = nullptr;
    QLabel* lblSubHInt = nullptr;
    // The explanation of the current question (our own addition, a second page of pcSub): offered
    // once its right answer has been shown, answered wrongly, or the paper handed in; never while
    // an exam runs.
    QWidget* tsAnalyse = nullptr;
    QTextEdit* mmAnalyse = nullptr;
    TPictureBox* imgAnalyse = nullptr;
    bool ExplanationOffered() const;
    void UpdateExplanation();
    // The review after hand-in (our own addition, where the statistics stand in practice):
    // "只看错题" steps 上一题/下一题 through the questions not answered right only; the second button
    // puts those questions into the wrong-question book in one click.
    QPushButton* btnWrongOnly = nullptr;
    QPushButton* btnWrongToBook = nullptr;
    bool WrongOnly() const;
    void btnWrongOnlyClick();
    void btnWrongToBookClick();
    // The question read aloud (our own addition: the 朗读 button, its key and options).
    TReadAloud* ReadAloud() const { return readAloud_; }
    // The star (收藏, uStarButton.cpp): checked while the current question is starred; a click or
    // Ctrl+D stars or unstars it.
    QPushButton* btnStar = nullptr;
    void btnStarClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUpper();
    void buildLower();
    void setReadingOrder();
    bool showMedia(const TSub& sub);
    void layoutOptions(bool choice, bool single, bool mediaShown);
    void focusGridIfListShown();
    void showNoQuestion();
    bool validCur() const { return CurSub >= 1 && CurSub <= QuestionTotal(); }
    void setRightAnswerShown(bool shown);
    void setRightAnswerLabelsShown(bool shown);
    void pause300();
    void finishMarking();
    // Stores an answer through the set's practice session (TPracticeSession::RecordAnswer).
    void recordAnswer(TSub& sub, bool markWrong);
    bool clickIfUsable(QAbstractButton* b, bool needVisible);

    void buildExplanation();
    // The texts of question n from the bank; those of the question shown before are given back.
    void fetchText(int n);
    int fetchedSub_ = 0; // the question whose texts were fetched last
    // The questions of the set whose right answer the learner has seen in practice: shown by
    // "显示答案" or still shown on moving to them.
    std::vector<bool> revealed_;
    void noteRevealed();
    bool revealed(int n) const {
        return n >= 0 && static_cast<std::size_t>(n) < revealed_.size() &&
               revealed_[static_cast<std::size_t>(n)];
    }
    void buildStarButton();
    void updateStarButton();
    std::unique_ptr<TPracticeSession> session_; // the set's: its answers' road to the database
    int markerStyle_ = 0;                       // 1 single-choice letters, 2 check boxes
    TPauseInputHolder* input_ = nullptr;        // holds input during the pause, feeds FormKeyUp
    TReadAloud* readAloud_ = nullptr;
};
