// The page of topic drills, starred questions and search (专项与收藏), made the first time it opens.
#include "uMain.h"
#include "uMorePractice.h"
#include "uPathBar.h"
#include "uQuestionPage.h"

#include <QTabWidget>
#include <QVBoxLayout>

void TfrmMain::ShowMorePracticePage() {
    if (!tsMorePractice) {
        tsMorePractice = new QWidget(pcMain);
        tsMorePractice->setObjectName(QStringLiteral("tsMorePractice"));
        auto* layout = new QVBoxLayout(tsMorePractice);
        layout->setContentsMargins(0, 0, 0, 0);
        morePracticePage = new TMorePracticePage(tsMorePractice);
        layout->addWidget(morePracticePage);
        pcMain->addTab(tsMorePractice, QStringLiteral("专项与收藏"));
        // Every practice started here comes back to this page by the path bar's second item.
        const auto shown = [this] {
            questionPage->pbMainPath->SetItemAction(1, [this] { tb2f->click(); });
            pcMain->setCurrentWidget(tsSubList);
            questionPage->FocusQuestionList();
        };
        morePracticePage->StartTagPractice = [this, shown](int tagID, const QString& title) {
            if (StartTagPractice(*questionPage, tagID, title)) shown();
        };
        morePracticePage->StartStarPractice = [this, shown](int chapterID, const QString& title) {
            if (StartStarPractice(*questionPage, chapterID, title)) shown();
        };
        morePracticePage->ShowFound = [this, shown](const std::vector<int>& subIDs, int index) {
            if (ShowFoundQuestions(*questionPage, subIDs, index)) shown();
        };
    }
    morePracticePage->Reload();
    pcMain->setCurrentWidget(tsMorePractice);
}
