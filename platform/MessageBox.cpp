#include "MessageBox.h"

#include <QMessageBox>
#include <QPushButton>

BoxAnswer ShowMessageBox(QWidget* owner, const QString& text, BoxIcon icon, const QString& title) {
    const ShownBox box{text, title, icon, icon == BoxIcon::Question};
    if (BoxAnswer answered; AnswerBoxWithoutWindow(box, answered)) return answered;
    return ShowMessageBoxPastSeam(owner, box);
}

BoxAnswer ShowSafeQuestion(QWidget* owner, const QString& text) {
    ShownBox box{text, QStringLiteral("信息"), BoxIcon::Question, true};
    box.noByDefault = true;
    if (BoxAnswer answered; AnswerBoxWithoutWindow(box, answered)) return answered;
    return ShowMessageBoxPastSeam(owner, box);
}

BoxAnswer ShowMessageBoxPastSeam(QWidget* owner, const ShownBox& box) {
    if (BoxAnswer answered; AnswerBoxFromLog(box, answered)) return answered;
    const BoxIcon icon = box.icon;
    const QString& title = box.title;
    const QString& text = box.text;

    QMessageBox::Icon qicon = QMessageBox::Information;
    switch (icon) {
    case BoxIcon::Information:
        qicon = QMessageBox::Information;
        break;
    case BoxIcon::Error:
        qicon = QMessageBox::Critical;
        break;
    case BoxIcon::Warning:
        qicon = QMessageBox::Warning;
        break;
    case BoxIcon::Question:
        qicon = QMessageBox::Question;
        break;
    }
    QMessageBox mb(qicon, title, text, QMessageBox::NoButton, owner);
    if (box.yesNo) {
        QPushButton* yes = mb.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        QPushButton* no = mb.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        mb.setEscapeButton(no);
        // The button Return presses is chosen here, not left to the order the desktop's theme lays
        // the buttons out in.
        mb.setDefaultButton(box.noByDefault ? no : yes);
        mb.exec();
        return mb.buttonRole(mb.clickedButton()) == QMessageBox::YesRole ? BoxAnswer::Yes : BoxAnswer::No;
    }
    mb.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    mb.exec();
    return BoxAnswer::Ok;
}

void InstallBoxReporter() {
    SetBoxReporter(
        [](const ShownBox& box) { return ShowMessageBox(nullptr, box.text, box.icon, box.title); });
}
