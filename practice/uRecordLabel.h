#pragma once
// The labels of the learner's record pages (错题本, 考试记录): one ink colour, a size and weight.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>

inline const QColor kRecordInk(0x00, 0x40, 0x80);

inline QLabel* MakeRecordLabel(QWidget* parent, const char* name, int pixels, bool bold) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setPixelSize(pixels);
    f.setBold(bold);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, kRecordInk);
    l->setPalette(p);
    return l;
}
