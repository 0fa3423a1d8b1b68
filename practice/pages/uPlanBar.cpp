#include "uPlanBar.h"

#include "QuestionSet.h"
#include "uAccessibleViews.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor kInactiveCaption(0xD7, 0xE4, 0xF2); // COLOR_GRADIENTINACTIVECAPTION
const QColor kActiveCaption(0xB9, 0xD1, 0xEA);   // COLOR_GRADIENTACTIVECAPTION
} // namespace

TPlanBar::TPlanBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pbPlan"));
    QFont f = font();
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC")});
    f.setPixelSize(14);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    InstallPracticeAccessibility();
}

void TPlanBar::SetTotalParts(int total) {
    total_ = total < 0 ? 0 : total;
    done_ = 0;
    update();
    AnnouncePlanChange(this);
}

void TPlanBar::SetPartsComplete(int done) {
    done_ = done < 0 ? 0 : done > total_ ? total_ : done;
    update();
    AnnouncePlanChange(this);
}

int TPlanBar::Percent() const {
    return BarPercent(done_, total_);
}

void TPlanBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    QLinearGradient back(0, 0, 0, height());
    back.setColorAt(0, QColor(0xE8, 0xF0, 0xF8));
    back.setColorAt(1, Qt::white);
    p.fillRect(inner, back);
    const int barW =
        total_ > 0 ? static_cast<int>(static_cast<long long>(inner.width()) * done_ / total_) : 0;
    const QRect bar(inner.left(), inner.top(), barW, inner.height());
    if (barW > 0) {
        QLinearGradient g(0, inner.top(), 0, inner.bottom());
        g.setColorAt(0, kActiveCaption);
        g.setColorAt(1, QColor(0xC0, 0xDC, 0xFF));
        p.fillRect(bar, g);
    }
    p.setPen(kInactiveCaption);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QString text = QString::number(Percent()) + u'%';
    p.setFont(font());
    p.setPen(kActiveCaption.darker(160));
    p.drawText(inner, Qt::AlignCenter, text);
    // Where the text lies over the bar it is drawn darker, so it stays readable.
    p.setClipRect(bar);
    p.setPen(QColor(0x1F, 0x4E, 0x79));
    p.drawText(inner, Qt::AlignCenter, text);
}

void TPlanBar::mousePressEvent(QMouseEvent* e) {
    emit pressed(static_cast<int>(e->position().x()));
}
