#include "MessageBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
MessageBoxSeam& seam() {
    static MessageBoxSeam s;
    return s;
}
} // namespace

BoxAnswer ShowMessageBox(QWidget* owner, const QString& text, BoxIcon icon, const QString& title) {
    ShownBox box{text, title, icon, icon == BoxIcon::Question};
    if (seam()) return seam()(box);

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
        mb.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        QAbstractButton* no = mb.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        mb.setEscapeButton(no);
        mb.exec();
        return mb.buttonRole(mb.clickedButton()) == QMessageBox::YesRole ? BoxAnswer::Yes : BoxAnswer::No;
    }
    mb.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    mb.exec();
    return BoxAnswer::Ok;
}

void SetMessageBoxSeam(MessageBoxSeam s) {
    seam() = std::move(s);
}
void ClearMessageBoxSeam() {
    seam() = nullptr;
}

RecordingBoxes::RecordingBoxes(BoxAnswer answerToQuestions) : answer_(answerToQuestions) {
    SetMessageBoxSeam([this](const ShownBox& b) {
        boxes_.push_back(b);
        return b.yesNo ? answer_ : BoxAnswer::Ok;
    });
}

RecordingBoxes::~RecordingBoxes() {
    ClearMessageBoxSeam();
}
