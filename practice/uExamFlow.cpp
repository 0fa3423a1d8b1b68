#include "uExamFlow.h"

#include "ExamPaper.h"
#include "ExamScore.h"
#include "LearnerRecord.h"
#include "MessageBox.h"
#include "uDataModule.h"
#include "uExamResult.h"
#include "uProc.h"
#include "uQuestionPage.h"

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
    page.ExamStartedAt = QDateTime::currentDateTime();
    TPageExamTarget target(page);
    return BuildExamPaper(target);
}

TExamFlow::TExamFlow(TQuestionPage* page) : QObject(page), page_(page) {
    ShowExamResult = [this](int score) {
        TfrmExamResult frm(page_ ? page_->window() : nullptr);
        frm.Score = score;
        frm.exec();
    };
    page->OnRepeatExamClick = [this] { btnRepeatExamClick(); };
    page->OnNewExamClick = [this] { btnNewExamClick(); };
}

int TExamFlow::ExamScore() const {
    return page_ ? ExamScoreOf(page_->Subs, TDriverInfo.SubSubID) : 0;
}

void TExamFlow::btnRepeatExamClick() {
    if (!page_) return;
    if (page_->RepeatExamHandsIn())
        handIn();
    else
        retake();
}

void TExamFlow::handIn() {
    if (ShowMessageBox(page_->window(), QStringLiteral("确定要交卷？"), BoxIcon::Question) != BoxAnswer::Yes)
        return;
    const int score = ExamScore();
    const QString notStored = storeHandIn(score);
    if (ShowExamResult) ShowExamResult(score);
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
    const TBankScope bank{TDriverInfo.SubSubID, TDriverInfo.SubCarTypeID, TDriverInfo.SubAreaID};
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime started = page_->ExamStartedAt.isValid() ? page_->ExamStartedAt : now;
    const TExamRecord exam =
        HandedInExam(page_->Subs, bank, score, now, static_cast<int>(started.secsTo(now)));
    int code = 0;
    if (SaveHandedInExam(dmMain->adocLocal, exam, PaperLosses(page_->Subs, bank.subject),
                         WrongAnswersOf(page_->Subs), nullptr, &code) &&
        !dmMain->adocLocal.FileMoved())
        return {};
    return WriteFailureReason(code, dmMain->adocLocal.FileMoved());
}

void TExamFlow::retake() {
    page_->ResetForRetake();
    page_->ExamStartedAt = QDateTime::currentDateTime();
}

void TExamFlow::btnNewExamClick() {
    if (ClickExamMenu) ClickExamMenu();
    if (!page_) return;
    // A paper that could not be drawn leaves nothing to answer.
    page_->SetAnswerButtonsEnabled(page_->QuestionTotal() > 0);
}
