#include "uExamResult.h"

#include "ExamScore.h"
#include "FormSize.h"
#include "PictureBox.h"
#include "uMediaJpeg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>

namespace {

QLabel* hintLabel(QWidget* parent, const char* name, int x, int y) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(24);
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    l->setPalette(p);
    l->move(x, y);
    return l;
}

} // namespace

TfrmExamResult::TfrmExamResult(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmExamResult"));
    setWindowTitle(QStringLiteral("模拟考试成绩"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setFixedSize(formsize::FixedClient(QSize(kOuterWidth, kOuterHeight)));

    imgFace = new TPictureBox(this);
    imgFace->setObjectName(QStringLiteral("imgFace"));
    imgFace->setGeometry(120, 24, 48, 48);
    // The face belongs in a 48 x 48 place beside the score; a larger picture is shrunk into it
    // rather than spread over the texts.
    imgFace->SetStretch(true);
    imgFace->SetProportional(true);
    imgFace->SetCenter(true);
    lblHint1 = hintLabel(this, "lblHint1", 208, 37);
    lblHint2 = hintLabel(this, "lblHint2", 40, 96);
    lblHint3 = hintLabel(this, "lblHint3", 40, 136);
    lblTimeOut = new QLabel(QStringLiteral("考试时间已到，试卷已自动交卷。"), this);
    lblTimeOut->setObjectName(QStringLiteral("lblTimeOut"));
    QFont small(QStringLiteral("宋体"));
    small.setPixelSize(14);
    small.setBold(true);
    lblTimeOut->setFont(small);
    lblTimeOut->setStyleSheet(QStringLiteral("color: #000080;"));
    lblTimeOut->move(40, 176);
    lblTimeOut->adjustSize();
    lblTimeOut->hide();
}

void TfrmExamResult::FormShow() {
    const TExamVerdict v = ExamVerdict(Score);
    LoadMediaJpeg(imgFace, v.Picture);
    // A smaller face takes the size of its picture; without one the place stays empty.
    if (!imgFace->IsEmpty()) imgFace->resize(imgFace->Image().size().boundedTo(QSize(48, 48)));
    lblHint1->setText(v.ScoreText);
    lblHint2->setText(v.Verdict);
    lblHint3->setText(v.Wish);
    for (QLabel* l : {lblHint1, lblHint2, lblHint3})
        l->adjustSize();
    lblTimeOut->setVisible(TimeRanOut);
}

void TfrmExamResult::showEvent(QShowEvent* e) {
    if (!e->spontaneous()) {
        FormShow();
        centreOnScreen();
    }
    QDialog::showEvent(e);
}

// The window holds nothing to press: Return and Enter close it, as Esc does.
void TfrmExamResult::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Centred as the 400 x 230 form with its frame would be.
void TfrmExamResult::centreOnScreen() {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    QRect outer(QPoint(0, 0), QSize(kOuterWidth, kOuterHeight));
    outer.moveCenter(s->availableGeometry().center());
    move(outer.topLeft());
}
