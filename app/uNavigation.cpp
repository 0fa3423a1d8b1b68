// The menu: one table of button, caption and action, one handler for all buttons deciding by the
// button's caption, and the pages the menu leads to.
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

#include "FocusMark.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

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

bool TfrmMain::LoadChapterList() {
    // An unreadable list keeps the tiles it had on the page; an empty bank keeps the page.
    return ::LoadChapterList(*listPage) != TChapterListResult::Empty;
}

void TfrmMain::ChapterTileClick(int chapterID, const QString& hint) {
    if (!StartChapterPractice(*questionPage, chapterID, hint)) return;
    // The second item of the path bar leads back to the chapter list.
    questionPage->pbMainPath->SetItemAction(1, [this] { tb1b->click(); });
    pcMain->setCurrentWidget(tsSubList);
    questionPage->FocusQuestionList();
}

void TfrmMain::AdaptQuestionPage() {
    if (questionPage) questionPage->FitGridColumns();
}

namespace {

void ShowQuestions(TfrmMain& w) {
    w.pcMain->setCurrentWidget(w.tsSubList);
    w.questionPage->FocusQuestionList();
}

} // namespace

const std::vector<TMenuItem>& MenuItems() {
    static const std::vector<TMenuItem> items{
        {&TfrmMain::tb1e, "tb1e", QStringLiteral(" 首 页   "), 24,
         [](TfrmMain& w) {
             w.pcMain->setCurrentWidget(w.tsMainPage);
             w.StartConnectivityCheck(false, true);
         }},
        {&TfrmMain::tb1a, "tb1a", QStringLiteral(" 题库选择"), 0,
         [](TfrmMain& w) {
             w.ReadDriverInfo();
             w.pcMain->setCurrentWidget(w.tsSelectCarType);
             w.selectCarType->SelectStoredBank();
         }},
        {&TfrmMain::tb1b, "tb1b", QStringLiteral(" 章节练习"), 1,
         [](TfrmMain& w) {
             StartChapterMode(*w.questionPage);
             if (w.LoadChapterList()) w.pcMain->setCurrentWidget(w.tsList);
         }},
        {&TfrmMain::tb1c, "tb1c", QStringLiteral(" 顺序练习"), 2,
         [](TfrmMain& w) {
             if (StartSequentialPractice(*w.questionPage)) ShowQuestions(w);
         }},
        {&TfrmMain::tb1d, "tb1d", QStringLiteral(" 随机练习"), 3,
         [](TfrmMain& w) {
             if (StartRandomPractice(*w.questionPage)) ShowQuestions(w);
         }},
        {&TfrmMain::tb1g, "tb1g", QStringLiteral(" 模拟考试"), 6,
         [](TfrmMain& w) {
             if (StartMockExam(*w.questionPage)) ShowQuestions(w);
         }},
        {&TfrmMain::tb1j, "tb1j", QStringLiteral(" 键盘设置"), 19,
         [](TfrmMain& w) {
             w.keyboardSetPage->ShowKeys();
             w.pcMain->setCurrentWidget(w.tsKeyboardSet);
         }},
        {&TfrmMain::tb2a, "tb2a", QStringLiteral(" 交通法规"), 7,
         [](TfrmMain& w) {
             w.ListMaterialTopics(w.tb2a->text().trimmed());
             w.pcMain->setCurrentWidget(w.tsList);
         }},
        {&TfrmMain::tb2b, "tb2b", QStringLiteral(" 交通标志"), 8,
         [](TfrmMain& w) {
             w.ListMaterialTopics(w.tb2b->text().trimmed());
             w.pcMain->setCurrentWidget(w.tsList);
         }},
        {&TfrmMain::tb2c, "tb2c", QStringLiteral(" 错题本"), 25, [](TfrmMain& w) { w.ShowBookPage(); }},
        {&TfrmMain::tb2d, "tb2d", QStringLiteral(" 考试记录"), 26, [](TfrmMain& w) { w.ShowHistoryPage(); }},
        {&TfrmMain::tb2e, "tb2e", QStringLiteral(" 智能练习"), 27,
         [](TfrmMain& w) {
             if (StartSmartPractice(*w.questionPage)) ShowQuestions(w);
         }},
        {&TfrmMain::tb2f, "tb2f", QStringLiteral(" 专项与收藏"), 28,
         [](TfrmMain& w) { w.ShowMorePracticePage(); }},
    };
    return items;
}

void TfrmMain::tb1aClick(QObject* sender) {
    // A button pressed before the hidden pages were built builds them first.
    PrepareHiddenPages();
    auto* clicked = qobject_cast<TMenuButton*>(sender);
    if (!clicked) return;
    const auto item = std::find_if(MenuItems().begin(), MenuItems().end(),
                                   [clicked](const TMenuItem& i) { return i.caption == clicked->text(); });
    // Any menu entry leaves a running exam: its paper is dropped unscored (模拟考试 draws anew).
    examFlow->LeaveExam();
    for (TMenuButton* b : MenuButtons())
        b->setTransparent(true);
    ResetPracticeOptions(*questionPage);
    clicked->setTransparent(false);
    FreeImageCells();
    if (item != MenuItems().end()) item->action(*this);
    FocusPageStart(pcMain->currentWidget());
}

void FocusPageStart(QWidget* page) {
    if (!page || !FocusMarkShown()) return;
    // The question page puts the focus on its list itself.
    QWidget* focus = QApplication::focusWidget();
    if (focus && page->isAncestorOf(focus) && qobject_cast<TSubGrid*>(focus)) return;
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            // A group of radio buttons is entered at its chosen one.
            if (auto* radio = qobject_cast<QRadioButton*>(w); radio && !radio->isChecked())
                for (QRadioButton* other : radio->parentWidget()->findChildren<QRadioButton*>())
                    if (other->isChecked() && other->autoExclusive()) w = other;
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool TfrmMain::GoBack() {
    if (!hiddenPagesReady_) return false;
    QWidget* page = pcMain->currentWidget();
    if (page == tsShowImage) {
        FreeImageCells();
        pcMain->setCurrentWidget(tsList);
        FocusPageStart(tsList);
        return true;
    }
    if (page == tsSubList) return questionPage->pbMainPath->GoBack();
    return false;
}

void TfrmMain::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && GoBack()) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}
