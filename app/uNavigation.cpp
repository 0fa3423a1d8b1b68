// The menu: one handler for all nine buttons, deciding by the button's caption.
#include "uMain.h"

#include <QTabWidget>

void TfrmMain::tb1aClick(QObject* sender) {
    auto* clicked = qobject_cast<TMenuButton*>(sender);
    if (!clicked)
        return;
    const QString caption = clicked->text().trimmed();
    for (TMenuButton* b : MenuButtons())
        b->setTransparent(true);
    clicked->setTransparent(false);

    QWidget* page = nullptr;
    if (caption == u"首 页")
        page = tsMainPage;
    else if (caption == u"题库选择")
        page = tsSelectCarType;
    else if (caption == u"章节练习" || caption == u"交通法规" || caption == u"交通标志")
        page = tsList;
    else if (caption == u"顺序练习" || caption == u"随机练习" || caption == u"模拟考试")
        page = tsSubList;
    else if (caption == u"键盘设置")
        page = tsKeyboardSet;
    if (page)
        pcMain->setCurrentWidget(page);
}
