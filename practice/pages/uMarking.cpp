// Answering and marking: answer buttons, confirmation, statistics, moves and the grid and bar clicks.
#include "LearnerRecord.h"
#include "MessageBox.h"
#include "uPackClient.h"
#include "uPlanBar.h"
#include "uQuestionPage.h"
#include "uSubGrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

void TQuestionPage::recordAnswer(TSub& sub, bool markWrong) {
    // A right answer after its right answer was seen (显示答案) is not one the learner knew.
    if (session_) session_->RecordAnswer(sub, SubMode, markWrong, revealed(CurSub));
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
    // Sequential progress and the learner's record are in the database the moment the answer is given.
    recordAnswer(sub, false);
    MarkCurrentAnswer();
}

void TQuestionPage::btnOKClick() {
    if (!validCur()) return;
    TSub& sub = Subs[static_cast<std::size_t>(CurSub)];
    if (sub.SubFormatID != 3) return;
    sub.MyAnswer = lblMyAnswer1->text();
    recordAnswer(sub, sub.MyAnswer != sub.RightAnswer());
    MarkCurrentAnswer();
}

void TQuestionPage::MarkCurrentAnswer() {
    if (!validCur()) return;
    const TSub& sub = Subs[static_cast<std::size_t>(CurSub)];
    const bool right = sub.MyAnswer == sub.RightAnswer();
    lblSubResultMark->setText(right ? kMarkRight : kMarkWrong);
    if (cbSoundHint->isChecked())
        LoadWaveRes(right ? QStringLiteral("RightSound") : QStringLiteral("WrongSound"));
    ShowAnswerStatistics();
    sgSubList->viewport()->update();
    UpdateExplanation();
    pause300();
}

void TQuestionPage::finishMarking() {
    if (cbToNextSub->isChecked() && btnNext->isEnabled() && lblSubResultMark->text() == kMarkRight)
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
    if (WrongOnly()) {
        const int n = StepToWrong(Subs, CurSub, -1);
        if (n < 1) return;
        CurSub = n + 1;
    }
    if (CurSub - 1 < 1) return;
    --CurSub;
    ShowQuestion(CurSub);
    focusGridIfListShown();
}

void TQuestionPage::btnNextClick() {
    if (WrongOnly()) {
        const int n = StepToWrong(Subs, CurSub, +1);
        if (n < 1) return;
        CurSub = n - 1;
    }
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
