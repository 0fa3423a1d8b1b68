#include "uExamFlow.h"

#include "ExamPaper.h"
#include "ExamScore.h"
#include "MessageBox.h"
#include "uExamResult.h"
#include "uProc.h"
#include "uQuestionPage.h"
#include "uSubGrid.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

class TPageExamTarget : public TExamPaperTarget {
public:
    explicit TPageExamTarget(TQuestionPage& page) : page_(page) {}
    void LoadQuestionSet(TLocalQuery& q) override { page_.LoadQuestionSet(q); }
    int QuestionCount() const override { return page_.QuestionTotal(); }
    void BeginQuestionSet() override { page_.BeginQuestionSet(); }
    // Neither the previous practice set nor an empty one may be handed in as a paper.
    void DropExamPaper() override {
        page_.ClearQuestionSet();
        page_.btnRepeatExam->hide();
        page_.btnNewExam->hide();
    }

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
    if (page_->btnRepeatExam->text() == u"交卷")
        handIn();
    else
        retake();
}

void TExamFlow::handIn() {
    TQuestionPage& p = *page_;
    if (ShowMessageBox(p.window(), QStringLiteral("确定要交卷？"), BoxIcon::Question) != BoxAnswer::Yes)
        return;
    const int score = ExamScore();
    if (ShowExamResult) ShowExamResult(score);
    if (!page_) return;
    p.btnRepeatExam->setText(QStringLiteral("重考本卷"));
    p.btnNewExam->show();
    p.lblRightAnswer->show();
    p.lbl2->show();
    p.lblRightAnswer1->show();
    p.CurSub = 1;
    p.ShowQuestion(1);
}

void TExamFlow::retake() {
    TQuestionPage& p = *page_;
    // Only the records in memory: the wrong marks written to the database stay.
    for (std::size_t i = 1; i < p.Subs.size(); ++i) {
        p.Subs[i].WrongMark = false;
        p.Subs[i].MyAnswer.clear();
    }
    p.SetModeButtons(kModeExam);
    p.btnHintResult->setText(QStringLiteral("显示答案"));
    p.lblRightAnswer->hide();
    p.lbl2->hide();
    p.lblRightAnswer1->hide();
    p.CurSub = 1;
    p.ShowQuestion(1);
    p.pcSub->setCurrentIndex(0);
    p.lblRightRate->setText(QStringLiteral("正确率：0.00%"));
    p.lblAllAndRight->setText(QStringLiteral("正确/答题：0/0"));
    p.btnRepeatExam->setText(QStringLiteral("交卷"));
    p.sgSubList->setFocus();
}

void TExamFlow::btnNewExamClick() {
    if (ClickExamMenu) ClickExamMenu();
    if (!page_) return;
    // A paper that could not be drawn leaves nothing to answer.
    const bool answerable = page_->QuestionTotal() > 0;
    for (QPushButton* b : {page_->btnA, page_->btnB, page_->btnC, page_->btnD})
        b->setEnabled(answerable);
}
