#include "uKeyLines.h"

#include "KeySettings.h"
#include "MessageBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>

namespace {

// A chooser whose closed list takes no room: screen readers count the items of a list by the room
// they take, and would hear the entries of every closed list as on the screen.
class TKeyChooser : public QComboBox {
public:
    explicit TKeyChooser(QWidget* parent) : QComboBox(parent) {}
    void Fold() {
        QAbstractItemView* list = view(); // the list is made here if it is not yet
        list->resize(0, 0);
        if (QWidget* popup = list->parentWidget()) popup->resize(0, 0);
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        Fold();
    }
};

QComboBox* makeChooser(QWidget* parent, const char* name, const QStringList& items, QPoint at, int width,
                       int labelHeight, int pixels, const QColor& text) {
    auto* cb = new TKeyChooser(parent);
    cb->setObjectName(QLatin1String(name));
    // A drop-down list: no typing.
    cb->setEditable(false);
    cb->addItems(items);
    cb->setMaxVisibleItems(items.size());
    QFont f = cb->font();
    f.setPixelSize(pixels);
    cb->setFont(f);
    QPalette pal = cb->palette();
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::ButtonText, text);
    cb->setPalette(pal);
    const int h = cb->sizeHint().height();
    // Centred on the label's line.
    cb->setGeometry(at.x(), at.y() + (labelHeight - h) / 2, width, h);
    cb->Fold();
    return cb;
}

} // namespace

void TKeyChoosers::Set(const TAnswerKeys& keys) const {
    const TAnswerKeys shown = AsChooserPositions(keys);
    const std::array<int, 8> values{shown.KeyA,     shown.KeyB,     shown.KeyC,    shown.KeyD,
                                    shown.KeyRight, shown.KeyWrong, shown.KeyLast, shown.KeyNext};
    const auto boxes = All();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setCurrentIndex(values[i]);
}

TAnswerKeys TKeyChoosers::Get() const {
    return TAnswerKeys{cbKeyA->currentIndex(),    cbKeyB->currentIndex(),     cbKeyC->currentIndex(),
                       cbKeyD->currentIndex(),    cbKeyRight->currentIndex(), cbKeyWrong->currentIndex(),
                       cbKeyLast->currentIndex(), cbKeyNext->currentIndex()};
}

TKeyChoosers BuildKeyLines(QWidget* parent, const TKeyLineGeometry& g, int chooserPixels,
                           const QColor& chooserText) {
    QStringList digits;
    for (int i = 0; i < kKeypadChoices; ++i)
        digits << QStringLiteral("Number %1").arg(i);
    const QStringList pages{QStringLiteral("PageUp"), QStringLiteral("PageDown")};

    struct Line {
        const char* chooser;
        QString before;
        QString after;
        bool move;
    };
    const QString keypad = QStringLiteral("键（数字小键盘上的按钮）");
    const std::array<Line, 8> lines{{
        {"cbKeyA", QStringLiteral("答案A：使用 A键 或"), keypad, false},
        {"cbKeyB", QStringLiteral("答案B：使用 B键 或"), keypad, false},
        {"cbKeyC", QStringLiteral("答案C：使用 C键 或"), keypad, false},
        {"cbKeyD", QStringLiteral("答案D：使用 D键 或"), keypad, false},
        {"cbKeyRight", QStringLiteral("答案对：使用 B键 或"), keypad, false},
        {"cbKeyWrong", QStringLiteral("答案错：使用 C键 或"), keypad, false},
        {"cbKeyLast", QStringLiteral("上一题：使用 ← 键 或 ↑ 键 或 - 键 或"), QStringLiteral("键"), true},
        {"cbKeyNext", QStringLiteral("下一题：使用 → 键 或 ↓ 键 或 + 键 或"), QStringLiteral("键"), true},
    }};

    TKeyChoosers c;
    std::array<QComboBox*, 8> boxes{};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        auto* before = new QLabel(l.before, parent);
        before->adjustSize();
        before->move(g.labelX, g.y[i]);
        c.labels[i] = before;
        const int x = l.move ? g.moveChooserX : g.answerChooserX;
        boxes[i] = makeChooser(parent, l.chooser, l.move ? pages : digits, QPoint(x, g.y[i]), g.chooserWidth,
                               before->height(), chooserPixels, chooserText);
        auto* after = new QLabel(l.after, parent);
        after->adjustSize();
        after->move(x + g.chooserWidth + 4, g.y[i]);
        // The label names its chooser for screen readers.
        before->setBuddy(boxes[i]);
    }
    c.cbKeyA = boxes[0];
    c.cbKeyB = boxes[1];
    c.cbKeyC = boxes[2];
    c.cbKeyD = boxes[3];
    c.cbKeyRight = boxes[4];
    c.cbKeyWrong = boxes[5];
    c.cbKeyLast = boxes[6];
    c.cbKeyNext = boxes[7];
    return c;
}

bool SaveKeyChoices(QWidget* owner, const TAnswerKeys& chosen, TAnswerKeys& inForce, const QString& iniPath) {
    if (KeyChoicesClash(chosen)) {
        ShowMessageBox(owner, QStringLiteral("热键不能相同，请重新设置！"), BoxIcon::Warning);
        return false;
    }
    // In force for the next key at once, whether or not the file takes it.
    inForce = chosen;
    QString reason;
    if (WriteKeySettingsTo(iniPath, inForce, &reason)) return true;
    ShowMessageBox(owner,
                   QStringLiteral("键盘设置未能保存：") + reason +
                       QStringLiteral("。\n新的按键只在本次运行中有效。"),
                   BoxIcon::Error);
    return false;
}
