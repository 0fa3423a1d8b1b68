// Qt's own texts a learner meets (a text view's context menu, standard buttons) are Chinese.
#include "QtTranslations.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>

TEST(QtTexts, ContextMenuAndStandardButtonsAreChinese) {
    ASSERT_TRUE(InstallQtTranslations()) << "qtbase_zh_CN from qt6-translations-l10n";
    QTextEdit page;
    page.setReadOnly(true);
    page.setPlainText(QStringLiteral("第一条 为了维护道路交通秩序"));
    const std::unique_ptr<QMenu> menu(page.createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    EXPECT_TRUE(texts.join(u' ').contains(QStringLiteral("复制"))) << texts.join(u' ').toStdString();
    EXPECT_TRUE(texts.join(u' ').contains(QStringLiteral("全选"))) << texts.join(u' ').toStdString();

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_TRUE(InstallQtTranslations()) << "a second call is harmless";
}
