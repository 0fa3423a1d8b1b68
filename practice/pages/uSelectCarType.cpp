#include "uSelectCarType.h"

#include "BankChoice.h"
#include "MessageBox.h"
#include "PictureBox.h"
#include "Settings.h"
#include "uDataModule.h"
#include "uMediaJpeg.h"
#include "uProc.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

const QColor kHighlight(0x00, 0x80, 0xFF);
const QColor kInactive(0x80, 0x80, 0x80);
const QColor kChosenCount(0xFF, 0x00, 0x00);
const QColor kChosen(Qt::black);

QFont songFont(int pixels, bool bold) {
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void setTextColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(w->foregroundRole(), c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

void setBold(QWidget* w, bool bold) {
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

template <class W>
W* make(QWidget* parent, const char* name, const QString& text, QRect geometry, QFont font) {
    auto* w = new W(text, parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(geometry);
    w->setFont(font);
    return w;
}

// A group with its title on a line across the top.
QGroupBox* makeGroup(QWidget* parent, const char* name, const QString& title, QRect geometry) {
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(QLatin1String(name));
    g->setGeometry(geometry);
    g->setFlat(true);
    g->setFont(songFont(16, true));
    g->setStyleSheet(QStringLiteral(
        "QGroupBox { border: none; border-top: 1px solid #9CC7F5; margin-top: 12px; color: #004080; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 12px; padding: 0 6px; }"));
    return g;
}

} // namespace

QColor TextColor(const QWidget* w) {
    return w->palette().color(w->foregroundRole());
}

TSelectCarTypePage::TSelectCarTypePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlSelectCarType"));
    setAutoFillBackground(true);
    QPalette bg = palette();
    bg.setColor(QPalette::Window, Qt::white);
    setPalette(bg);

    lblTitle =
        make<QLabel>(this, "lblTitle", QStringLiteral("题库说明："), {40, 30, 110, 24}, songFont(16, true));
    lblNotice = make<QLabel>(this, "lblNotice",
                             QStringLiteral("公安部第123号令自2013年1月1日起实施，新增科目四安全文明驾驶理论"
                                            "考试，请根据您的考试项目选择正确的车型和科目。"),
                             {150, 32, 640, 44}, songFont(14, false));
    lblNotice->setWordWrap(true);
    lblNotice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColor(lblNotice, QColor(0x80, 0x40, 0x40));

    gbCarType = makeGroup(this, "gbCarType", QStringLiteral("车型选择"), {30, 100, 770, 200});
    imgSelCar = new TPictureBox(gbCarType);
    imgSelCar->setObjectName(QStringLiteral("imgSelCar"));
    imgSelCar->setGeometry(60, 50, 160, 106);
    imgSelCar->SetStretch(true);
    imgSelCar->SetProportional(true);
    imgSelCar->SetCenter(true);

    const QFont radio = songFont(16, true);
    const QFont label = songFont(14, false);
    const auto& rows = CarTypeRows();
    const char* const buttons[3] = {"rbSelCarType1", "rbSelCarType2", "rbSelCarType3"};
    const char* const counts[3] = {"lblSel1a", "lblSel2a", "lblSel3a"};
    const char* const licences[3] = {"lblSel1b", "lblSel2b", "lblSel3b"};
    const QString designCounts[3] = {QStringLiteral("725题"), QStringLiteral("793题"),
                                     QStringLiteral("900题")};
    QRadioButton** rb[3] = {&rbSelCarType1, &rbSelCarType2, &rbSelCarType3};
    QLabel** ca[3] = {&lblSel1a, &lblSel2a, &lblSel3a};
    QLabel** cb[3] = {&lblSel1b, &lblSel2b, &lblSel3b};
    for (int i = 0; i < 3; ++i) {
        const int top = 42 + i * 44;
        *rb[i] = make<QRadioButton>(gbCarType, buttons[i], rows[static_cast<std::size_t>(i)].Caption,
                                    {280, top, 120, 28}, radio);
        (*rb[i])->setProperty("Tag", rows[static_cast<std::size_t>(i)].Tag);
        *ca[i] = make<QLabel>(gbCarType, counts[i], designCounts[i], {410, top + 4, 90, 20}, label);
        *cb[i] = make<QLabel>(gbCarType, licences[i], rows[static_cast<std::size_t>(i)].LicenceLabel,
                              {510, top + 4, 240, 20}, label);
        setTextColor(*rb[i], i == 0 ? kHighlight : kInactive);
        setTextColor(*ca[i], i == 0 ? kChosenCount : kInactive);
        setTextColor(*cb[i], i == 0 ? kChosen : kInactive);
        QRadioButton* b = *rb[i];
        connect(b, &QRadioButton::clicked, this, [this, b] { rbSelCarType1Click(b); });
    }

    gbSubject = makeGroup(this, "gbSubject", QStringLiteral("科目选择"), {30, 320, 770, 170});
    rbSelSub1 =
        make<QRadioButton>(gbSubject, "rbSelSub1", QStringLiteral("科目一"), {60, 44, 120, 28}, radio);
    rbSelSub1->setProperty("Tag", kSubjectTags[0]);
    lblSelSubHint1 =
        make<QLabel>(gbSubject, "lblSelSubHint1", QStringLiteral("道路交通安全法律、法规和相关知识"),
                     {84, 76, 400, 20}, label);
    rbSelSub3 =
        make<QRadioButton>(gbSubject, "rbSelSub3", QStringLiteral("科目四"), {60, 108, 120, 28}, radio);
    rbSelSub3->setProperty("Tag", kSubjectTags[1]);
    lblSelSubHint3 = make<QLabel>(gbSubject, "lblSelSubHint3", QStringLiteral("安全文明驾驶常识考试内容"),
                                  {84, 140, 400, 20}, label);
    setTextColor(rbSelSub1, kHighlight);
    setTextColor(rbSelSub3, kInactive);
    setTextColor(lblSelSubHint1, kChosen);
    setTextColor(lblSelSubHint3, kInactive);
    for (QRadioButton* b : {rbSelSub1, rbSelSub3})
        connect(b, &QRadioButton::clicked, this, [this, b] { rbSelSub1Click(b); });
}

QRadioButton* TSelectCarTypePage::carTypeButton(int row) const {
    return row == 0 ? rbSelCarType1 : row == 1 ? rbSelCarType2 : rbSelCarType3;
}
QLabel* TSelectCarTypePage::countLabel(int row) const {
    return row == 0 ? lblSel1a : row == 1 ? lblSel2a : lblSel3a;
}
QLabel* TSelectCarTypePage::licenceLabel(int row) const {
    return row == 0 ? lblSel1b : row == 1 ? lblSel2b : lblSel3b;
}
QRadioButton* TSelectCarTypePage::subjectButton(int row) const {
    return row == 0 ? rbSelSub1 : rbSelSub3;
}

void TSelectCarTypePage::readDriverInfo() {
    if (ReadDriverInfo)
        ReadDriverInfo();
    else
        TDriverInfo = RereadDriverInfo(SettingsFilePath(), TDriverInfo);
}

void TSelectCarTypePage::drawCarType(int row, bool focus) {
    for (int i = 0; i < 3; ++i) {
        setTextColor(carTypeButton(i), kInactive);
        setTextColor(countLabel(i), kInactive);
        setTextColor(licenceLabel(i), kInactive);
    }
    QRadioButton* b = carTypeButton(row);
    if (!b->isChecked()) b->setChecked(true);
    setTextColor(b, kHighlight);
    if (focus) b->setFocus();
    LoadMediaJpeg(imgSelCar, CarTypeRows()[static_cast<std::size_t>(row)].Picture);
    setTextColor(countLabel(row), kChosenCount);
    setTextColor(licenceLabel(row), kChosen);
}

void TSelectCarTypePage::drawSubject(int row, bool focus) {
    for (int i = 0; i < 2; ++i) {
        setTextColor(subjectButton(i), kInactive);
        setBold(subjectButton(i), false);
    }
    setTextColor(lblSelSubHint1, kInactive);
    setTextColor(lblSelSubHint3, kInactive);
    QRadioButton* b = subjectButton(row);
    if (!b->isChecked()) b->setChecked(true);
    setTextColor(b, kHighlight);
    setBold(b, true);
    setTextColor(row == 0 ? lblSelSubHint1 : lblSelSubHint3, kChosen);
    if (focus) b->setFocus();
}

void TSelectCarTypePage::rbSelCarType1Click(QRadioButton* sender) {
    if (!sender) return;
    const int row = CarTypeRowOfCaption(sender->text());
    drawCarType(row, true);
    TCarTypeRow written = CarTypeRows()[static_cast<std::size_t>(row)];
    written.Tag = sender->property("Tag").toInt();
    QString reason;
    if (!WriteCarTypeChoice(SettingsFilePath(), written, reason)) {
        writeFailed(reason);
        return;
    }
    readDriverInfo();
}

void TSelectCarTypePage::rbSelSub1Click(QRadioButton* sender) {
    if (!sender) return;
    if (!sender->isChecked()) sender->setChecked(true);
    ShowBankCounts();
    drawSubject(sender->text() == u"科目一" ? 0 : 1, true);
    QString reason;
    if (!WriteSubjectChoice(SettingsFilePath(), sender->property("Tag").toInt(), reason)) {
        writeFailed(reason);
        return;
    }
    readDriverInfo();
}

void TSelectCarTypePage::writeFailed(const QString& reason) {
    ShowMessageBox(this,
                   QStringLiteral("题库选择未能保存：") + reason + QStringLiteral("。\n仍使用原来的题库。"),
                   BoxIcon::Error);
    // The page never shows a bank that is not the one in force: back to it.
    readDriverInfo();
    drawCarType(CarTypeRowOfStored(TDriverInfo.SubCarTypeID), false);
    drawSubject(SubjectRowOfStored(TDriverInfo.SubSubID), false);
    ShowBankCounts();
}

void TSelectCarTypePage::ShowBankCounts() {
    const int subject = rbSelSub1->isChecked() ? kSubjectTags[0] : kSubjectTags[1];
    for (int i = 0; i < 3; ++i) {
        const TBankScope bank{subject, CarTypeRows()[static_cast<std::size_t>(i)].Tag, TDriverInfo.SubAreaID};
        const int n = dmMain ? CountBankQuestions(dmMain->adocLocal, bank) : -1;
        // A count the database cannot give is left blank rather than shown wrong.
        countLabel(i)->setText(n < 0 ? QString() : BankCountText(n));
    }
}

void TSelectCarTypePage::SelectStoredBank() {
    QRadioButton* car = carTypeButton(CarTypeRowOfStored(TDriverInfo.SubCarTypeID));
    if (!car->isChecked()) {
        car->setChecked(true);
        rbSelCarType1Click(car);
    }
    QRadioButton* subject = subjectButton(SubjectRowOfStored(TDriverInfo.SubSubID));
    if (!subject->isChecked()) {
        subject->setChecked(true);
        rbSelSub1Click(subject);
    }
    ShowBankCounts();
}
