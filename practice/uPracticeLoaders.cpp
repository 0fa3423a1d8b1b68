// Filling the question set: the common loading steps and the sequential and random practice loaders.
#include "MessageBox.h"
#include "PracticeSql.h"
#include "RunLocalQuery.h"
#include "uDataModule.h"
#include "uPlanBar.h"
#include "uProc.h"
#include "uQuestionPage.h"
#include "uSubGrid.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

TBankScope SelectedBank() {
    return TBankScope{TDriverInfo.SubSubID, TDriverInfo.SubCarTypeID, TDriverInfo.SubAreaID};
}

// Runs a statement on the shared query with the runner's error box.
bool Run(const QString& sql, const char* mode) {
    if (!dmMain) {
        ShowMessageBox(nullptr, QStringLiteral("与本地服务器断开连接，操作失败！"), BoxIcon::Error);
        return false;
    }
    return RunLocalQuery(dmMain->adoqSub, sql, QString::fromLatin1(mode), true);
}

} // namespace

void TQuestionPage::LoadQuestionSet(TLocalQuery& q) {
    Subs = ReadQuestionSet(q, SubMode, TDriverInfo.SubSubID);
    const int n = QuestionTotal();
    pbPlan->SetTotalParts(n);
    sgSubList->SetCells(GridRowCount(n), n);
}

void TQuestionPage::BeginQuestionSet() {
    FitGridColumns();
    // A new set starts with the answer hidden and the button to show it usable again.
    btnHintResult->setEnabled(true);
    setRightAnswerShown(false);
    CurSub = 1;
    ShowQuestion(1);
    pcSub->setCurrentIndex(0);
    lblRightRate->setText(QStringLiteral("正确率：0.00%"));
    lblAllAndRight->setText(QStringLiteral("正确/答题：0/0"));
}

bool TQuestionPage::LoadPracticeSet(const QString& extraCondition, int order) {
    if (!Run(PracticeSetSql(SelectedBank(), extraCondition, order), "open")) return false;
    TLocalQuery& q = dmMain->adoqSub;
    if (q.RecordCount() == 0) {
        q.Close();
        ShowMessageBox(this, QStringLiteral("没有相关试题，请重新选择！"), BoxIcon::Information);
        return false;
    }
    LoadQuestionSet(q);
    q.Close();
    BeginQuestionSet();
    return true;
}

bool TQuestionPage::LoadSequentialSet(bool resume) {
    const TBankScope bank = SelectedBank();
    if (!resume) {
        // A fresh start discards all stored progress, then stores the bank's questions unanswered.
        // One transaction: the new progress is stored whole, with one write to the disk.
        const bool inTransaction = Run(QStringLiteral("begin"), "execute");
        Run(DropProgressSql(), "execute");
        Run(CreateProgressSql(), "execute");
        Run(FillProgressSql(bank), "execute");
        if (inTransaction) Run(QStringLiteral("commit"), "execute");
    }
    if (!Run(resume ? ResumeSetSql(bank) : FreshSetSql(bank), "open")) return false;
    TLocalQuery& q = dmMain->adoqSub;
    if (q.RecordCount() == 0) {
        q.Close();
        ShowMessageBox(this, QStringLiteral("没有相关试题，请重新选择！"), BoxIcon::Information);
        return false;
    }
    LoadQuestionSet(q);
    q.Close();
    if (!resume) {
        BeginQuestionSet();
        return true;
    }
    FitGridColumns();
    btnHintResult->setEnabled(true);
    setRightAnswerShown(false);
    CurSub = FirstUnanswered(Subs);
    ShowQuestion(CurSub);
    pcSub->setCurrentIndex(0);
    const TAnswerStats st = CountAnswers(Subs);
    lblRightRate->setText(RightRateText(st));
    lblAllAndRight->setText(AllAndRightText(st));
    return true;
}
