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

// Runs a statement on the shared query with the runner's error box.
bool Run(const QString& sql, const char* mode) {
    if (!dmMain) {
        ShowMessageBox(nullptr, QStringLiteral("与本地服务器断开连接，操作失败！"), BoxIcon::Error);
        return false;
    }
    return RunLocalQuery(dmMain->adoqSub, sql, QString::fromLatin1(mode), true);
}

// A fresh start discards all stored progress, then stores the bank's questions unanswered, in one
// transaction: the new progress is stored whole or not at all. Returns 0, or the result code of
// the failing step (rolled back: the old progress stays).
int StoreFreshProgress(const TBankScope& bank) {
    if (!dmMain) return -1;
    auto quiet = [](const QString& sql) {
        return RunLocalQuery(dmMain->adoqSub, sql, QStringLiteral("execute"), false);
    };
    if (quiet(QStringLiteral("begin")) && quiet(DropProgressSql()) && quiet(CreateProgressSql()) &&
        quiet(FillProgressSql(bank)) && quiet(QStringLiteral("commit")))
        return 0;
    const int code = dmMain->adocLocal.LastErrorCode();
    quiet(QStringLiteral("rollback"));
    return code == 0 ? -1 : code;
}

} // namespace

void TQuestionPage::LoadQuestionSet(TLocalQuery& q) {
    Subs = ReadQuestionSet(q, SubMode, TDriverInfo.SubSubID);
    progressLossTold_ = false;
    const int n = QuestionTotal();
    pbPlan->SetTotalParts(n);
    sgSubList->SetCells(GridRowCount(n), n);
}

void TQuestionPage::BeginQuestionSet() {
    FitGridColumns();
    // A new set starts with the answer hidden and the button to show it usable again.
    btnHintResult->setEnabled(true);
    setRightAnswerShown(false);
    revealedSub_ = 0;
    CurSub = 1;
    ShowQuestion(1);
    pcSub->setCurrentIndex(0);
    ResetAnswerStatistics();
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
    if (const int failed = resume ? 0 : StoreFreshProgress(bank); failed != 0) {
        // The old progress is still in the database: say so rather than show a fresh start.
        ShowMessageBox(this,
                       QStringLiteral("未能重新开始顺序练习（") + WriteFailureReason(failed, false) +
                           QStringLiteral("），上次的练习记录仍然保留。"),
                       BoxIcon::Error);
        return false;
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
