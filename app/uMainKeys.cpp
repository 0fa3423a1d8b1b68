// The key settings of the main window: the page "键盘设置" and the dialog of the tray menu, both
// on the key map in force.
#include "AnswerKeys.h"
#include "Settings.h"
#include "uKeyboardSet.h"
#include "uMain.h"

#include <QVBoxLayout>

void TfrmMain::PrepareKeyboardSetPage() {
    auto* layout = new QVBoxLayout(tsKeyboardSet);
    layout->setContentsMargins(0, 0, 0, 0);
    keyboardSetPage = new TKeyboardSetPage(tsKeyboardSet, AnswerKeys, [] { return SettingsFilePath(); });
    layout->addWidget(keyboardSetPage);
}

void TfrmMain::ShowKeyboardSetDialog() {
    auto* dialog = new TfrmKeyboardSet(this, AnswerKeys, [] { return SettingsFilePath(); });
    // Released when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const TAnswerKeys before = AnswerKeys;
    dialog->exec();
    // The page shows the keys in force again once the dialog changed them: a later save of the page
    // would otherwise write the old keys back over the dialog's.
    if (!(AnswerKeys == before) && keyboardSetPage) keyboardSetPage->ShowKeys();
}
