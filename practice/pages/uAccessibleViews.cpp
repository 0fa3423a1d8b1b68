#include "uAccessibleViews.h"

#include "uPlanBar.h"
#include "uSubGrid.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

namespace {

class TPlanBarView : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TPlanBarView(TPlanBar* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}
    TPlanBar* bar() const { return static_cast<TPlanBar*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return QStringLiteral("答题进度");
        if (t == QAccessible::Description)
            return PlanDescription(bar()->PartsComplete(), bar()->TotalParts(), bar()->Percent());
        if (t == QAccessible::Value) return QString::number(bar()->Percent()) + u'%';
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                : QAccessibleWidget::interface_cast(t);
    }
    QVariant currentValue() const override { return bar()->Percent(); }
    void setCurrentValue(const QVariant&) override {} // the learner moves with the questions, not the bar
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

class TSubGridView : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TSubGridView(TSubGrid* grid) : QAccessibleWidget(grid, QAccessible::List) {}
    TSubGrid* grid() const { return static_cast<TSubGrid*>(widget()); }
    int current() const { return grid()->Filled() > 0 ? CellQuestion(grid()->Row(), grid()->Col()) : 0; }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return QStringLiteral("考题列表");
        if (t == QAccessible::Description)
            return GridDescription(current(), grid()->Filled(), grid()->Source(), grid()->ExamRunning());
        if (t == QAccessible::Value)
            return current() > 0 ? QStringLiteral("第%1题").arg(current()) : QString();
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                : QAccessibleWidget::interface_cast(t);
    }
    QVariant currentValue() const override { return current(); }
    void setCurrentValue(const QVariant&) override {} // the current question follows the learner's moves
    QVariant maximumValue() const override { return grid()->Filled(); }
    QVariant minimumValue() const override { return grid()->Filled() > 0 ? 1 : 0; }
    QVariant minimumStepSize() const override { return 1; }
};

// Qt keeps the interfaces it is given in its own cache and deletes them with their widgets.
QAccessibleInterface* practiceViews(const QString& className, QObject* object) {
    if (className == QLatin1String("TSubGrid")) return new TSubGridView(static_cast<TSubGrid*>(object));
    if (className == QLatin1String("TPlanBar")) return new TPlanBarView(static_cast<TPlanBar*>(object));
    return nullptr;
}

void announce(QWidget* w, const QVariant& value) {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent described(w, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
    QAccessibleValueChangeEvent changed(w, value);
    QAccessible::updateAccessibility(&changed);
}

} // namespace

QString GridDescription(int current, int filled, const TSubs* subs, bool examRunning) {
    if (filled <= 0 || current <= 0) return QStringLiteral("没有试题");
    int answered = 0, right = 0;
    if (subs)
        for (int n = 1; n <= filled && n <= QuestionCount(*subs); ++n) {
            const TSub& s = (*subs)[static_cast<std::size_t>(n)];
            answered += s.Answered() ? 1 : 0;
            right += s.AnsweredRight() ? 1 : 0;
        }
    QString d = QStringLiteral("第%1题，共%2题，已答%3题").arg(current).arg(filled).arg(answered);
    if (!examRunning) d += QStringLiteral("，答对%1题").arg(right);
    return d;
}

QString PlanDescription(int done, int total, int percent) {
    if (total <= 0) return QStringLiteral("没有试题");
    return QStringLiteral("第%1题，共%2题，%3%").arg(done).arg(total).arg(percent);
}

void InstallPracticeAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(practiceViews);
        return true;
    }();
    (void)installed;
}

void AnnounceGridChange(TSubGrid* grid) {
    announce(grid, grid->Filled() > 0 ? CellQuestion(grid->Row(), grid->Col()) : 0);
}

void AnnouncePlanChange(TPlanBar* bar) {
    announce(bar, bar->Percent());
}
