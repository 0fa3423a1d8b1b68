#pragma once
// The learner's record pages (错题本, 考试记录): a white page with one margin, labels of one ink colour
// in a size and weight.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

inline const QColor kRecordInk(0x00, 0x40, 0x80);

inline QString SubjectText(int subject) {
    return subject == 3 ? QStringLiteral("科目四") : QStringLiteral("科目一");
}

// A record page's heading with the bank it is of: "错题本　【小车类　科目一】".
inline QString RecordPageTitle(const QString& page, const QString& className, int subject) {
    QString bank = className.trimmed();
    if (!bank.isEmpty()) bank += QStringLiteral("　");
    return page + QStringLiteral("　【") + bank + SubjectText(subject) + QStringLiteral("】");
}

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

// Makes `page` a record page: its name, a white background and the column that holds its parts.
inline QVBoxLayout* SetUpRecordPage(QWidget* page, const char* name, int spacing) {
    page->setObjectName(QLatin1String(name));
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Qt::white);
    page->setPalette(pal);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 18, 24, 12);
    column->setSpacing(spacing);
    return column;
}
