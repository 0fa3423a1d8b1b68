#include "uPracticeMenu.h"

#include "MessageBox.h"
#include "PracticeSql.h"
#include "RunLocalQuery.h"
#include "uDataModule.h"
#include "uExamFlow.h"
#include "uProc.h"
#include "uQuestionPage.h"
#include "uSubGrid.h"

#include <QCheckBox>
#include <QLabel>

namespace {

QString BankText() {
    return QStringLiteral("【") + TDriverInfo.SubCarTypeName + QStringLiteral("】");
}

void SetModeTitle(TQuestionPage& page, const QString& title) {
    page.PathTexts = QStringList{BankText(), title, QString()};
    page.SetPathBar(page.PathTexts);
}

QString CountedTitle(const QString& mode, int n) {
    return mode + QStringLiteral("（共计") + QString::number(n) + QStringLiteral("题）");
}

// The progress table exists (a missing one means: nothing to resume).
bool ProgressTableExists() {
    return dmMain &&
           RunLocalQuery(dmMain->adoqSub, ProgressTableExistsSql(), QStringLiteral("open"), false) &&
           dmMain->adoqSub.RecordCount() > 0;
}

} // namespace

void ResetPracticeOptions(TQuestionPage& page) {
    page.cbToNextSub->setChecked(true);
    page.cbToNextSub->show();
    page.cbSoundHint->setChecked(true);
    page.cbSoundHint->show();
    page.lblSubResultMark->show();
}

bool StartSequentialPractice(TQuestionPage& page) {
    page.SubMode = kModeSequential;
    page.SetModeButtons(QStringLiteral("练习"));
    bool resume = false;
    // Without a progress table there is nothing to resume: a fresh start creates it.
    if (ProgressTableExists()) {
        if (!dmMain || !RunLocalQuery(dmMain->adoqSub, ResumeCheckSql(TDriverInfo.SubSubID),
                                      QStringLiteral("open"), true))
            return false;
        if (dmMain->adoqSub.RecordCount() > 0)
            resume = ShowMessageBox(&page, QStringLiteral("是否要断续上次的顺序练习？"), BoxIcon::Question) ==
                     BoxAnswer::Yes;
        dmMain->adoqSub.Close();
    }
    if (!page.LoadSequentialSet(resume)) return false;
    SetModeTitle(page, CountedTitle(kModeSequential, page.QuestionTotal()));
    return true;
}

bool StartRandomPractice(TQuestionPage& page) {
    page.SubMode = kModeRandom;
    page.SetModeButtons(QStringLiteral("练习"));
    if (!page.LoadPracticeSet(QStringLiteral(" "), 2)) return false;
    SetModeTitle(page, CountedTitle(kModeRandom, page.QuestionTotal()));
    return true;
}

bool StartMockExam(TQuestionPage& page) {
    page.SubMode = kModeExam;
    page.SetModeButtons(kModeExam);
    BuildExamPaper(page);
    SetModeTitle(page, QStringLiteral("模拟考试（共计100题）"));
    page.cbToNextSub->setChecked(false);
    page.cbToNextSub->hide();
    page.cbSoundHint->setChecked(false);
    page.cbSoundHint->hide();
    page.lblSubResultMark->hide();
    return true;
}

void StartChapterMode(TQuestionPage& page) {
    page.SubMode = kModeChapter;
    page.SetModeButtons(QStringLiteral("练习"));
}
