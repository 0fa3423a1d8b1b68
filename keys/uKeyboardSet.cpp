#include "uKeyboardSet.h"

#include "KeySettings.h"
#include "Panel.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <utility>

namespace {

QFont songFont(int px, bool bold) {
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

const char* kButtonStyle =
    "QPushButton { background: #F0FBFF; border: 1px solid #A9C4E2; border-radius: 3px; "
    "color: black; padding: 0px; }"
    "QPushButton:hover { background: #DCEEFF; border-color: #6E9FD6; }"
    "QPushButton:pressed { background: #C0DCFF; }";

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int x, int y) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, 120, 40);
    b->setStyleSheet(QString::fromLatin1(kButtonStyle));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A dashed separator line across its width.
class TDashLine : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QPen pen(QColor(0xA0, 0xB8, 0xD0));
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.drawLine(0, height() / 2, width(), height() / 2);
    }
};

} // namespace

TKeyboardSetPage::TKeyboardSetPage(QWidget* parent, TAnswerKeys& inForce, std::function<QString()> iniPath)
    : QWidget(parent), inForce_(inForce), iniPath_(std::move(iniPath)) {
    setObjectName(QStringLiteral("KeyboardSetPage"));
    setFont(songFont(14, false));

    pnlKeyHead = new TPanel(this);
    pnlKeyHead->setObjectName(QStringLiteral("pnlKeyHead"));
    pnlKeyHead->setGeometry(24, 24, 782, 35);
    static_cast<TPanel*>(pnlKeyHead)->setGradient(QColor(0xE9, 0xF2, 0xFF), QColor(0xC5, 0xE0, 0xFF));
    auto* heading = new QLabel(QStringLiteral("键盘设置："), pnlKeyHead);
    heading->setObjectName(QStringLiteral("lblKeyHead"));
    heading->setFont(songFont(16, true));
    heading->setStyleSheet(QStringLiteral("color: #004080;"));
    heading->adjustSize();
    heading->move(10, (35 - heading->height()) / 2);

    TKeyLineGeometry g;
    g.labelX = 74;
    g.y = {97, 129, 161, 193, 241, 273, 321, 353};
    g.answerChooserX = 215;
    g.moveChooserX = 356;
    g.chooserWidth = 105;
    choosers = BuildKeyLines(this, g, 14, QColor(0, 0, 0x80));

    btnKeySave = makeButton(this, "btnKeySave", QStringLiteral("保存设置"), 566, 173);
    btnKeyRecover = makeButton(this, "btnKeyRecover", QStringLiteral("恢复默认"), 566, 245);
    connect(btnKeySave, &QPushButton::clicked, this, &TKeyboardSetPage::btnKeySaveClick);
    connect(btnKeyRecover, &QPushButton::clicked, this, &TKeyboardSetPage::btnKeyRecoverClick);
}

void TKeyboardSetPage::ShowKeys() {
    choosers.Set(inForce_);
}

void TKeyboardSetPage::btnKeySaveClick() {
    SaveKeyChoices(this, choosers.Get(), inForce_, iniPath_());
}

void TKeyboardSetPage::btnKeyRecoverClick() {
    choosers.Set(DefaultAnswerKeys());
}

TfrmKeyboardSet::TfrmKeyboardSet(QWidget* owner, TAnswerKeys& inForce, std::function<QString()> iniPath)
    : QDialog(owner), inForce_(inForce), iniPath_(std::move(iniPath)) {
    setObjectName(QStringLiteral("frmKeyboardSet"));
    setWindowTitle(QStringLiteral("键盘设置"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // 455 x 440 with a fixed Windows frame (3 px a side, 22 px caption) around it.
    setFixedSize(449, 412);
    setFont(songFont(14, false));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xED, 0xF7, 0xF5));
    setPalette(pal);

    auto* panel = new TPanel(this);
    pnlKeys = panel;
    panel->setObjectName(QStringLiteral("pnlKeys"));
    panel->setGeometry(13, 13, 420, 320);
    panel->setColor(Qt::white);
    panel->setBorder(2, QColor(0xC0, 0xDC, 0xFF));

    TKeyLineGeometry g;
    g.labelX = 10;
    g.y = {25, 57, 89, 121, 169, 201, 249, 281};
    g.answerChooserX = 151;
    g.moveChooserX = 284;
    g.chooserWidth = 85;
    // The narrower choosers of the dialog take their entries in a smaller size.
    choosers = BuildKeyLines(panel, g, 11, Qt::black);
    for (int y : {153, 233}) {
        auto* sep = new TDashLine(panel);
        sep->setGeometry(10, y - 2, 400, 5);
    }

    btnSave = makeButton(this, "btnSave", QStringLiteral("保存设置"), 86, 349);
    btnRecover = makeButton(this, "btnRecover", QStringLiteral("恢复默认"), 249, 349);
    connect(btnSave, &QPushButton::clicked, this, &TfrmKeyboardSet::btnSaveClick);
    connect(btnRecover, &QPushButton::clicked, this, &TfrmKeyboardSet::btnRecoverClick);
    btnSave->setDefault(true);
}

void TfrmKeyboardSet::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    if (QWidget* owner = parentWidget()) {
        const QRect frame = owner->window()->frameGeometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    FormShow();
}

void TfrmKeyboardSet::FormShow() {
    choosers.Set(inForce_);
}

void TfrmKeyboardSet::btnSaveClick() {
    if (SaveKeyChoices(this, choosers.Get(), inForce_, iniPath_())) close();
}

void TfrmKeyboardSet::btnRecoverClick() {
    choosers.Set(DefaultAnswerKeys());
}
