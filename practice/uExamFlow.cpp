#include "uExamFlow.h"

#include "ExamPaper.h"
#include "ExamScore.h"
#include "MessageBox.h"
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
    if (ShowExamResult) ShowExamResult(score);
    if (!page_) return;
    page_->ShowHandedInReview();
}

void TExamFlow::retake() {
    page_->ResetForRetake();
}

void TExamFlow::btnNewExamClick() {
    if (ClickExamMenu) ClickExamMenu();
    if (!page_) return;
    // A paper that could not be drawn leaves nothing to answer.
    page_->SetAnswerButtonsEnabled(page_->QuestionTotal() > 0);
}
