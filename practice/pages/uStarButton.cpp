// The star of the question page (收藏): the learner keeps the current question, in any mode, with a
// click or Ctrl+D, and takes it back the same way. It stands at the right end of the path bar, above
// the question it keeps: the answer row's left end holds the read-aloud options.
#include "Bookmarks.h"
#include "MessageBox.h"
#include "uDataModule.h"
#include "uQuestionPage.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace {

const QString kStarKey = QStringLiteral("Ctrl+D");

} // namespace

void TQuestionPage::buildStarButton() {
    btnStar = new QPushButton(pnlMain1);
    btnStar->setObjectName(QStringLiteral("btnStar"));
    btnStar->setGeometry(714, 2, 118, 26);
    // Like the page's other buttons: reached by Tab, a click leaves the focus with the list.
    btnStar->setFocusPolicy(Qt::TabFocus);
    btnStar->setCursor(Qt::PointingHandCursor);
    btnStar->setCheckable(true);
    connect(btnStar, &QPushButton::clicked, this, [this] { btnStarClick(); });
    auto* key = new QShortcut(QKeySequence(kStarKey), this);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, this, [this] {
        if (btnStar->isVisible() && btnStar->isEnabled()) btnStarClick();
    });
    updateStarButton();
}

void TQuestionPage::updateStarButton() {
    if (!btnStar) return;
    const bool valid = validCur() && dmMain && dmMain->adocLocal.Connected();
    bool starred = false;
    if (valid) {
        try {
            starred = IsStarred(dmMain->adocLocal, Subs[static_cast<std::size_t>(CurSub)].SubID);
        } catch (const std::exception&) {
            starred = false;
        }
    }
    btnStar->setEnabled(valid);
    btnStar->setChecked(starred);
    btnStar->setText(starred ? QStringLiteral("★ 已收藏") : QStringLiteral("☆ 收藏本题"));
    btnStar->setAccessibleName((starred ? QStringLiteral("取消收藏本题（") : QStringLiteral("收藏本题（")) +
                               kStarKey + QStringLiteral("）"));
    btnStar->setToolTip(btnStar->accessibleName());
}

void TQuestionPage::btnStarClick() {
    if (!validCur() || !dmMain) {
        updateStarButton();
        return;
    }
    const int subID = Subs[static_cast<std::size_t>(CurSub)].SubID;
    bool starred = false;
    try {
        starred = IsStarred(dmMain->adocLocal, subID);
    } catch (const std::exception&) {
    }
    QString error;
    if (!SetStarred(dmMain->adocLocal, subID, !starred, QDateTime::currentDateTime(), &error))
        ShowMessageBox(this, QStringLiteral("收藏未能保存（") + error + QStringLiteral("）。"),
                       BoxIcon::Error);
    updateStarButton();
}
