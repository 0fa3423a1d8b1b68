// The learner's own record in the menu: the wrong-question book (错题本) and the exam history
// (考试记录). Both pages are made the first time they open, so the start never pays for them.
#include "uBookPage.h"
#include "uExamHistory.h"
#include "uMain.h"
#include "uPathBar.h"
#include "uQuestionPage.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QWidget* addPage(QTabWidget* pc, const char* name, const QString& caption, QWidget* content) {
    auto* page = new QWidget(pc);
    page->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(page);
    layout->addWidget(content);
    pc->addTab(page, caption);
    return page;
}

} // namespace

void TfrmMain::ShowBookPage() {
    if (!tsBook) {
        bookPage = new TBookPage;
        tsBook = addPage(pcMain, "tsBook", QStringLiteral("错题本"), bookPage);
        bookPage->StartPractice = [this](int chapterID, const QString& title) {
            BookPracticeClick(chapterID, title);
        };
    }
    bookPage->Reload();
    pcMain->setCurrentWidget(tsBook);
}

void TfrmMain::BookPracticeClick(int chapterID, const QString& title) {
    if (!StartBookPractice(*questionPage, chapterID, title)) return;
    // The second item of the path bar leads back to the book.
    questionPage->pbMainPath->SetItemAction(1, [this] { tb2c->click(); });
    pcMain->setCurrentWidget(tsSubList);
    questionPage->FocusQuestionList();
}

void TfrmMain::ShowHistoryPage() {
    if (!tsHistory) {
        historyPage = new TExamHistoryPage;
        tsHistory = addPage(pcMain, "tsHistory", QStringLiteral("考试记录"), historyPage);
    }
    historyPage->Reload();
    pcMain->setCurrentWidget(tsHistory);
}
