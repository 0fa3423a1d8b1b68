#include "uExamFlow.h"

#include "Deployment.h"
#include "ExamPaper.h"
#include "ExamScore.h"
#include "LearnerRecord.h"
#include "MessageBox.h"
#include "uDataModule.h"
#include "uExamResult.h"
#include "uProc.h"
#include "uQuestionPage.h"

#include <QFont>
#include <QLabel>
#include <QScopeGuard>

namespace {

class TPageExamTarget : public TExamPaperTarget {
public:
    explicit TPageExamTarget(TQuestionPage& page) : page_(page) {}
    void LoadQuestionSet(TLocalQuery& q) override { page_.LoadQuestionSet(q); }
    int QuestionCount() const override { return page_.QuestionTotal(); }
    void BeginQuestionSet() override { page_.BeginQuestionSet(); }
    // Neither the previous practice set nor an empty one may be handed in as a paper.
    void DropExamPaper() override { page_.DropExamPaper(); }

private:
    TQuestionPage& page_;
};

} // namespace

bool BuildExamPaper(TQuestionPage& page) {
    TPageExamTarget target(page);
    const bool drawn = BuildExamPaper(target);
    if (drawn && page.QuestionTotal() > 0 && page.OnExamPaperReady) page.OnExamPaperReady();
    return drawn;
}

TExamFlow::TExamFlow(TQuestionPage* page) : QObject(page), page_(page) {
    ShowExamResult = [this](int score, bool timeRanOut) {
        TfrmExamResult frm(page_ ? page_->window() : nullptr);
        frm.Score = score;
        frm.TimeRanOut = timeRanOut;
        frm.exec();
    };
    page->OnRepeatExamClick = [this] { btnRepeatExamClick(); };
    page->OnNewExamClick = [this] { btnNewExamClick(); };
    page->OnExamPaperReady = [this] {
        paperBank_ = SelectedBank();
        StartClock();
    };

    // Where the practice statistics stand; they are hidden while an exam runs.
    lblExamClock = new QLabel(page->pnlMain1);
    lblExamClock->setObjectName(QStringLiteral("lblExamClock"));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(16);
    f.setBold(true);
    lblExamClock->setFont(f);
    lblExamClock->setStyleSheet(QStringLiteral("color: #C00000;"));
    lblExamClock->setGeometry(26, 343, 200, 22);
    // Read out by its text, "剩余时间 44:59": a fixed name would hide the time left.
    lblExamClock->setAccessibleDescription(QStringLiteral("模拟考试的剩余时间"));
    lblExamClock->hide();
    monotonic_.start();
    tick_.setInterval(200);
    connect(&tick_, &QTimer::timeout, this, &TExamFlow::ClockTick);
}

void TExamFlow::StartClock() {
    const DeploymentSettings& d = Deployment();
    clock_ = TExamClock(ExamLimitSeconds(paperBank_.subject, d.examMinutesSubject1, d.examMinutesSubject4));
    paperStartMs_ = ClockNowMs();
    clock_.Start(paperStartMs_);
    lastTimedOut_ = false;
    if (!clock_.Enabled()) {
        tick_.stop();
        lblExamClock->hide();
        return;
    }
    ClockTick();
    tick_.start();
}

void TExamFlow::ClockTick() {
    // Leaving the exam through another menu entry drops it, and its clock.
    if (!page_ || page_->ExamState() != TExamState::Running || !clock_.Running()) {
        stopClock(ClockNowMs());
        return;
    }
    const std::int64_t now = ClockNowMs();
    lblExamClock->setText(QStringLiteral("剩余时间 ") + ClockText(clock_.RemainingSeconds(now)));
    lblExamClock->show();
    // Not while the learner's own hand-in asks or shows the result: a "No" there leaves the paper
    // running, and the next tick hands it in.
    if (!handingIn_ && clock_.TakeExpiry(now)) handIn(true);
}

int TExamFlow::ExamScore() const {
    return page_ ? ExamScoreOf(page_->Subs, paperBank_.subject) : 0;
}

void TExamFlow::stopClock(std::int64_t nowMs) {
    clock_.Stop(nowMs);
    tick_.stop();
    lblExamClock->hide();
}

void TExamFlow::LeaveExam() {
    if (!page_ || page_->ExamState() != TExamState::Running) return;
    stopClock(ClockNowMs());
    page_->DropExamPaper();
}

void TExamFlow::btnRepeatExamClick() {
    if (!page_ || handingIn_) return;
    if (page_->RepeatExamHandsIn())
        handIn(false);
    else
        retake();
}

void TExamFlow::handIn(bool byClock) {
    handingIn_ = true;
    const auto done = qScopeGuard([this] { handingIn_ = false; });
    if (!byClock &&
        ShowMessageBox(page_->window(), QStringLiteral("确定要交卷？"), BoxIcon::Question) != BoxAnswer::Yes)
        return;
    if (!page_ || page_->ExamState() != TExamState::Running) return;
    const std::int64_t now = ClockNowMs();
    // A "Yes" given after 00:00 is a hand-in at the end of the time, as the clock would have made it.
    const bool timedOut = byClock || clock_.TakeExpiry(now);
    stopClock(now);
    lastTimedOut_ = timedOut;
    lastSecondsUsed_ = clock_.Enabled() ? clock_.SecondsUsed(now) : int((now - paperStartMs_) / 1000);
    const int score = ExamScore();
    const QString notStored = storeHandIn(score);
    if (ShowExamResult) ShowExamResult(score, timedOut);
    if (!page_) return;
    if (!notStored.isEmpty())
        ShowMessageBox(page_->window(),
                       QStringLiteral("考试记录无法保存（") + notStored +
                           QStringLiteral("），本次考试不会记入考试记录和错题本。"),
                       BoxIcon::Error);
    page_->ShowHandedInReview();
}

QString TExamFlow::storeHandIn(int score) {
    if (!dmMain) return {};
    const TBankScope& bank = paperBank_;
    const QDateTime now = QDateTime::currentDateTime();
    // The time used as the exam clock counted it (from the paper's start or retake).
    TExamRecord exam = HandedInExam(page_->Subs, bank, score, now, lastSecondsUsed_);
    exam.timedOut = lastTimedOut_;
    int code = 0;
    if (SaveHandedInExam(dmMain->adocLocal, exam, PaperLosses(page_->Subs, bank.subject),
                         WrongAnswersOf(page_->Subs), nullptr, &code, RightAnswersOf(page_->Subs)) &&
        !dmMain->adocLocal.FileMoved())
        return {};
    return WriteFailureReason(code, dmMain->adocLocal.FileMoved());
}

void TExamFlow::retake() {
    page_->ResetForRetake();
    StartClock(); // a retake sits the paper again, against the full time
}

void TExamFlow::btnNewExamClick() {
    if (ClickExamMenu) ClickExamMenu();
    if (!page_) return;
    // A paper that could not be drawn leaves nothing to answer.
    page_->SetAnswerButtonsEnabled(page_->QuestionTotal() > 0);
}
