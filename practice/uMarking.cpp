// Answering and marking: answer buttons, confirmation, statistics, moves and the grid and bar clicks.
#include "MessageBox.h"
#include "PracticeSql.h"
#include "RunLocalQuery.h"
#include "uDataModule.h"
#include "uPackClient.h"
#include "uPlanBar.h"
#include "uQuestionPage.h"
#include "uSubGrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Runs a statement on the shared query without the error box; false when it failed.
bool ExecuteQuietly(const QString& sql) {
    return dmMain && RunLocalQuery(dmMain->adoqSub, sql, QStringLiteral("execute"), false);
}

} // namespace

void TQuestionPage::recordProgress(const QString& answer, int subID) {
    // Not retried and not a box per answer; but the learner hears once per set that the progress
    // is not being kept, and why.
    if (!dmMain) return;
    const bool written = ExecuteQuietly(RecordAnswerSql(answer, subID));
    const bool moved = dmMain->adocLocal.FileMoved();
    if ((written && !moved) || progressLossTold_) return;
    progressLossTold_ = true;
    const QString why = WriteFailureReason(written ? 0 : dmMain->adocLocal.LastErrorCode(), moved);
    ShowMessageBox(this,
                   QStringLiteral("答题记录无法保存（") + why +
                       QStringLiteral("），本次顺序练习的答案不会保留，下次将从上次保存的位置继续。"),
                   BoxIcon::Error);
}

void TQuestionPage::btnAClick(QAbstractButton* sender) {
    if (!validCur() || !sender) return;
    TSub& sub = Subs[static_cast<std::size_t>(CurSub)];
    const QString caption = sender->text();
    if (sub.SubFormatID == 3) {
        QCheckBox* marker = caption == u"A"   ? cbQuestionA
                            : caption == u"B" ? cbQuestionB
                            : caption == u"C" ? cbQuestionC
                                              : cbQuestionD;
        marker->setChecked(!marker->isChecked());
        lblMyAnswer1->setText(JoinMarkedLetters(cbQuestionA->isChecked(), cbQuestionB->isChecked(),
                                                cbQuestionC->isChecked(), cbQuestionD->isChecked()));
        lblMyAnswer1->adjustSize();
        return;
    }
    sub.MyAnswer = caption;
    lblMyAnswer1->setText(caption);
    lblMyAnswer1->adjustSize();
    // Sequential progress is in the database the moment the answer is given.
    if (SubMode == kModeSequential) recordProgress(caption, sub.SubID);
    MarkCurrentAnswer();
}

void TQuestionPage::btnOKClick() {
    if (!validCur()) return;
    TSub& sub = Subs[static_cast<std::size_t>(CurSub)];
    if (sub.SubFormatID != 3) return;
    sub.MyAnswer = lblMyAnswer1->text();
    if (SubMode == kModeSequential) recordProgress(sub.MyAnswer, sub.SubID);
    if (sub.MyAnswer != sub.RightAnswer() && ExecuteQuietly(MarkWrongSql(sub.SubID))) sub.WrongMark = true;
    MarkCurrentAnswer();
}

void TQuestionPage::MarkCurrentAnswer() {
    if (!validCur()) return;
    const TSub& sub = Subs[static_cast<std::size_t>(CurSub)];
    const bool right = sub.MyAnswer == sub.RightAnswer();
    lblSubResultMark->setText(right ? QStringLiteral("√") : QStringLiteral("×"));
    if (cbSoundHint->isChecked())
        LoadWaveRes(right ? QStringLiteral("RightSound") : QStringLiteral("WrongSound"));
    ShowAnswerStatistics();
    sgSubList->viewport()->update();
    pause300();
}

void TQuestionPage::finishMarking() {
    if (cbToNextSub->isChecked() && btnNext->isEnabled() && lblSubResultMark->text() == u"√")
        btnNext->click();
    focusGridIfListShown();
}

void TQuestionPage::ShowAnswerStatistics() {
    const TAnswerStats st = CountAnswers(Subs);
    if (st.answered == 0) return;
    lblRightRate->setText(RightRateText(st));
    lblAllAndRight->setText(AllAndRightText(st));
}

void TQuestionPage::btnLastClick() {
    if (CurSub - 1 < 1) return;
    --CurSub;
    ShowQuestion(CurSub);
    focusGridIfListShown();
}

void TQuestionPage::btnNextClick() {
    if (CurSub + 1 > QuestionTotal()) return;
    ++CurSub;
    ShowQuestion(CurSub);
    focusGridIfListShown();
}

void TQuestionPage::sgSubListMouseDown(Qt::MouseButton button, int row, int col) {
    if (button != Qt::LeftButton) return;
    const int n = CellQuestion(row, col);
    const bool numbered = n >= 1 && n <= QuestionTotal();
    btnLast->setEnabled(numbered);
    btnNext->setEnabled(numbered);
    btnHintResult->setEnabled(numbered);
    if (!numbered) return;
    CurSub = n;
    ShowQuestion(n);
}

void TQuestionPage::pbPlanMouseDown(int x) {
    const int n = BarQuestionAt(x, pbPlan->width(), pbPlan->TotalParts());
    if (n >= 1 && n <= QuestionTotal()) {
        CurSub = n;
        ShowQuestion(n);
    }
    focusGridIfListShown();
}
