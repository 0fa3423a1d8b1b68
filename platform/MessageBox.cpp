#include "MessageBox.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>

namespace {
MessageBoxSeam& seam() {
    static MessageBoxSeam s;
    return s;
}

const char* iconName(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Information:
        return "information";
    case BoxIcon::Error:
        return "error";
    case BoxIcon::Warning:
        return "warning";
    case BoxIcon::Question:
        return "question";
    }
    return "information";
}

// Test hook for tests that run the program as another process: with KARVELLO_BOX_LOG=<file> set,
// boxes are not shown but appended to the file as "title|icon|text" lines (UTF-8), and questions
// are answered by KARVELLO_BOX_ANSWER ("no" for No, anything else Yes).
bool logToFile(const ShownBox& box, BoxAnswer& answer) {
    static const QString path = qEnvironmentVariable("KARVELLO_BOX_LOG");
    if (path.isEmpty()) return false;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        QString text = box.text;
        text.replace(u'\n', u' ');
        f.write((box.title + u'|' + QLatin1String(iconName(box.icon)) + u'|' + text + u'\n').toUtf8());
    }
    answer = BoxAnswer::Ok;
    if (box.yesNo)
        answer = qEnvironmentVariable("KARVELLO_BOX_ANSWER").compare(u"no", Qt::CaseInsensitive) == 0
                     ? BoxAnswer::No
                     : BoxAnswer::Yes;
    return true;
}
} // namespace

BoxAnswer ShowMessageBox(QWidget* owner, const QString& text, BoxIcon icon, const QString& title) {
    ShownBox box{text, title, icon, icon == BoxIcon::Question};
    if (seam()) return seam()(box);
    if (BoxAnswer logged; logToFile(box, logged)) return logged;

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
