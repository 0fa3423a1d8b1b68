// Filling the question set: the common loading steps and the sequential and random practice loaders.
#include "MessageBox.h"
#include "PracticeSql.h"
#include "uDataModule.h"
#include "uPlanBar.h"
#include "uProc.h"
#include "uQuestionPage.h"
#include "uSubGrid.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

void TQuestionPage::LoadQuestionSet(TLocalQuery& q) {
    Subs = ReadQuestionSet(q, SubMode, TDriverInfo.SubSubID);
    // Every set, the exam's too, records its answers through a session of its own.
    session_ =
        dmMain ? std::make_unique<TPracticeSession>(dmMain->adocLocal, SelectedBank(), *this) : nullptr;
    fetchedSub_ = 0;
    const int n = QuestionTotal();
    pbPlan->SetTotalParts(n);
    sgSubList->SetCells(GridRowCount(n), n);
}

void TQuestionPage::fetchText(int n) {
    if (n < 1 || n > QuestionTotal()) return;
    // One question's texts at a time (and the current one's): the set stays as small as its marks.
    if (fetchedSub_ != n && fetchedSub_ != CurSub && fetchedSub_ >= 1 && fetchedSub_ <= QuestionTotal())
        ReleaseQuestionText(Subs[static_cast<std::size_t>(fetchedSub_)]);
    TSub& sub = Subs[static_cast<std::size_t>(n)];
    if (!sub.TextPending) return;
    if (session_ && session_->FetchText(sub)) fetchedSub_ = n;
}

void TQuestionPage::BeginQuestionSet() {
    FitGridColumns();
    // A new set starts with the answer hidden and the button to show it usable again.
    btnHintResult->setEnabled(true);
    setRightAnswerShown(false);
    revealed_.clear();
    CurSub = 1;
    ShowQuestion(1);
    pcSub->setCurrentIndex(0);
    ResetAnswerStatistics();
}

namespace {

bool Disconnected(TQuestionPage& page) {
    if (dmMain) return false;
    page.Tell(QStringLiteral("与本地服务器断开连接，操作失败！"), BoxIcon::Error);
    return true;
}

} // namespace

bool TQuestionPage::LoadPracticeSet(const QString& extraCondition, int order) {
    if (Disconnected(*this)) return false;
    TPracticeSession s(dmMain->adocLocal, SelectedBank(), *this);
    return s.LoadPracticeSet(extraCondition, order);
}

bool TQuestionPage::LoadSequentialSet(bool resume) {
    if (Disconnected(*this)) return false;
    TPracticeSession s(dmMain->adocLocal, SelectedBank(), *this);
    return s.LoadSequentialSet(resume);
}

bool TQuestionPage::LoadSmartSet() {
    if (Disconnected(*this)) return false;
    TPracticeSession s(dmMain->adocLocal, SelectedBank(), *this);
    return s.LoadSmartSet(QDateTime::currentSecsSinceEpoch());
}

void TQuestionPage::ResumeQuestionSet() {
    FitGridColumns();
    btnHintResult->setEnabled(true);
    setRightAnswerShown(false);
    CurSub = FirstUnanswered(Subs);
    ShowQuestion(CurSub);
    pcSub->setCurrentIndex(0);
    const TAnswerStats st = CountAnswers(Subs);
    lblRightRate->setText(RightRateText(st));
    lblAllAndRight->setText(AllAndRightText(st));
}

void TQuestionPage::Tell(const QString& text, BoxIcon icon) {
    ShowMessageBox(this, text, icon);
}
