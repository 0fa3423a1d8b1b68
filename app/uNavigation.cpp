// The menu: one handler for all nine buttons, deciding by the button's caption, and the question
// page on page tsSubList.
#include "uChapterPractice.h"
#include "uExamFlow.h"
#include "uKeyboardSet.h"
#include "uListTiles.h"
#include "uMain.h"
#include "uPathBar.h"
#include "uPracticeMenu.h"
#include "uQuestionPage.h"
#include "uSelectCarType.h"
#include "uSubGrid.h"

#include <QTabWidget>
#include <QVBoxLayout>

void TfrmMain::PrepareQuestionPage() {
    auto* layout = new QVBoxLayout(tsSubList);
    layout->setContentsMargins(0, 0, 0, 0);
    questionPage = new TQuestionPage(tsSubList);
    layout->addWidget(questionPage);
    examFlow = new TExamFlow(questionPage);
    examFlow->ClickExamMenu = [this] { tb1g->click(); };
}

void TfrmMain::PrepareBankPage() {
    auto* layout = new QVBoxLayout(tsSelectCarType);
    layout->setContentsMargins(0, 0, 0, 0);
    selectCarType = new TSelectCarTypePage(tsSelectCarType);
    layout->addWidget(selectCarType);
    selectCarType->ReadDriverInfo = [this] { ReadDriverInfo(); };
}

void TfrmMain::PrepareChapterList() {
    listPage->StartChapterPractice = [this](int chapterID, const QString& hint) {
        ChapterTileClick(chapterID, hint);
    };
}

void TfrmMain::LoadChapterList() {
    ::LoadChapterList(*listPage);
}

void TfrmMain::ChapterTileClick(int chapterID, const QString& hint) {
    if (!StartChapterPractice(*questionPage, chapterID, hint)) return;
    // The second item of the path bar leads back to the chapter list.
    questionPage->pbMainPath->SetItemAction(1, [this] { tb1b->click(); });
    pcMain->setCurrentWidget(tsSubList);
    questionPage->sgSubList->setFocus();
}

void TfrmMain::AdaptQuestionPage() {
    if (questionPage) questionPage->FitGridColumns();
}

void TfrmMain::tb1aClick(QObject* sender) {
    auto* clicked = qobject_cast<TMenuButton*>(sender);
    if (!clicked) return;
    const QString caption = clicked->text().trimmed();
    for (TMenuButton* b : MenuButtons())
        b->setTransparent(true);
    ResetPracticeOptions(*questionPage);
    clicked->setTransparent(false);
    FreeImageCells();

    auto showQuestions = [this] {
        pcMain->setCurrentWidget(tsSubList);
        questionPage->sgSubList->setFocus();
    };
    if (caption == u"首 页") {
        pcMain->setCurrentWidget(tsMainPage);
        StartConnectivityCheck(false, true);
    } else if (caption == u"题库选择") {
        ReadDriverInfo();
        pcMain->setCurrentWidget(tsSelectCarType);
        selectCarType->SelectStoredBank();
    } else if (caption == u"章节练习") {
        StartChapterMode(*questionPage);
        LoadChapterList();
        pcMain->setCurrentWidget(tsList);
    } else if (caption == u"顺序练习") {
        if (StartSequentialPractice(*questionPage)) showQuestions();
    } else if (caption == u"随机练习") {
        if (StartRandomPractice(*questionPage)) showQuestions();
    } else if (caption == u"模拟考试") {
        StartMockExam(*questionPage);
        showQuestions();
    } else if (caption == u"键盘设置") {
        keyboardSetPage->ShowKeys();
        pcMain->setCurrentWidget(tsKeyboardSet);
    } else if (caption == u"交通法规" || caption == u"交通标志") {
        ListMaterialTopics(caption);
        pcMain->setCurrentWidget(tsList);
    }
}
