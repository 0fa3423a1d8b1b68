#include "uPracticeMenu.h"

#include "MessageBox.h"
#include "PracticeSql.h"
#include "RunLocalQuery.h"
#include "uDataModule.h"
#include "uExamFlow.h"
#include "uProc.h"
#include "uQuestionPage.h"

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

enum class TProgressTable { Present, Absent, Unknown };

// Whether the progress table exists. Only a table that is really absent means "nothing to resume";
// a check that fails has shown the runner's box and decides nothing.
TProgressTable ProgressTable() {
    if (!dmMain || !RunLocalQuery(dmMain->adoqSub, ProgressTableExistsSql(), QStringLiteral("open"), true))
        return TProgressTable::Unknown;
    const bool present = dmMain->adoqSub.RecordCount() > 0;
    dmMain->adoqSub.Close();
    return present ? TProgressTable::Present : TProgressTable::Absent;
}

} // namespace

void ResetPracticeOptions(TQuestionPage& page) {
    page.SetPracticeOptionsShown(true);
}

bool StartSequentialPractice(TQuestionPage& page) {
    page.SubMode = kModeSequential;
    page.SetModeButtons(kLayoutPractice);
    bool resume = false;
    // Without a progress table there is nothing to resume: a fresh start creates it.
    const TProgressTable table = ProgressTable();
    if (table == TProgressTable::Unknown) return false;
    if (table == TProgressTable::Present) {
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
    page.SetModeButtons(kLayoutPractice);
    if (!page.LoadPracticeSet(QStringLiteral(" "), 2)) return false;
    SetModeTitle(page, CountedTitle(kModeRandom, page.QuestionTotal()));
    return true;
}

bool StartSmartPractice(TQuestionPage& page) {
    page.SubMode = kModeSmart;
    page.SetModeButtons(kLayoutPractice);
    if (!page.LoadSmartSet()) return false;
    SetModeTitle(page, CountedTitle(kModeSmart, page.QuestionTotal()));
    return true;
}

bool StartMockExam(TQuestionPage& page) {
    page.SubMode = kModeExam;
    page.SetModeButtons(kModeExam);
    // A bank with nothing to draw has said why; the page it would show is empty.
    if (!BuildExamPaper(page)) return false;
    SetModeTitle(page, QStringLiteral("模拟考试（共计100题）"));
    page.SetPracticeOptionsShown(false);
    return true;
}

void StartChapterMode(TQuestionPage& page) {
    page.SubMode = kModeChapter;
    page.SetModeButtons(kLayoutPractice);
}
