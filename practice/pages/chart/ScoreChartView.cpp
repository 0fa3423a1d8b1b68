// libKvChart.so: the score chart of the exam history page, drawn with Qt Charts.
#include "ScoreChart.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>

namespace {

class TScoreChart final : public IScoreChart {
public:
    explicit TScoreChart(QWidget* parent) {
        auto* chart = new QChart;
        chart->legend()->setAlignment(Qt::AlignTop);
        chart->setMargins(QMargins(4, 0, 4, 0));
        chart->setBackgroundRoundness(0);
        scores_ = new QLineSeries(chart);
        scores_->setName(QStringLiteral("成绩"));
        scores_->setPen(QPen(QColor(0x1E, 0x63, 0xC9), 2));
        passLine_ = new QLineSeries(chart);
        passLine_->setName(QStringLiteral("及格线 90 分"));
        passLine_->setPen(QPen(QColor(0xE0, 0x3C, 0x31), 1.5, Qt::DashLine));
        chart->addSeries(passLine_);
        chart->addSeries(scores_);
        axisX_ = new QValueAxis(chart);
        axisX_->setObjectName(QStringLiteral("axisExam"));
        axisX_->setLabelFormat(QStringLiteral("%d"));
        axisX_->setTitleText(QStringLiteral("第几次考试"));
        axisX_->setTickType(QValueAxis::TicksDynamic);
        auto* axisY = new QValueAxis(chart);
        axisY->setObjectName(QStringLiteral("axisScore"));
        // A little room below 0 and above 100: a score of 0 or 100 is a point of its own, not
        // drawn on the axis or the frame. The labels stay at 0, 20, ... 100.
        axisY->setRange(-6, 106);
        axisY->setTickType(QValueAxis::TicksDynamic);
        axisY->setTickAnchor(0);
        axisY->setTickInterval(20);
        axisY->setLabelFormat(QStringLiteral("%d"));
        axisY->setTitleText(QStringLiteral("分数"));
        chart->addAxis(axisX_, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        for (QLineSeries* s : {scores_, passLine_}) {
            s->attachAxis(axisX_);
            s->attachAxis(axisY);
        }
        view_ = new QChartView(chart, parent); // the view owns the chart, the parent the view
        view_->setRenderHint(QPainter::Antialiasing);
    }

    QWidget* Widget() override { return view_; }

    void Show(const QList<QPointF>& scores, qreal passMark, bool markers) override {
        scores_->setPointsVisible(markers);
        scores_->replace(scores);
        const qreal last = std::max<qreal>(2, static_cast<qreal>(scores.size()));
        passLine_->replace(QList<QPointF>{{1, passMark}, {last, passMark}});
        // Half an exam of room at either end keeps the first and the newest marker whole; the
        // labels fall on whole exams, every one up to 15 exams, else every 2nd, 5th, 10th, ...
        axisX_->setRange(0.5, last + 0.5);
        const int step = ExamLabelStep(static_cast<int>(last));
        axisX_->setTickAnchor(step == 1 ? 1 : 0);
        axisX_->setTickInterval(step);
    }

    static int ExamLabelStep(int exams) {
        for (int step : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000})
            if (exams / step <= 15) return step;
        return 10000;
    }

    QList<QPointF> Scores() const override { return scores_->points(); }
    QList<QPointF> PassLine() const override { return passLine_->points(); }

private:
    QChartView* view_ = nullptr;
    QLineSeries* scores_ = nullptr;
    QLineSeries* passLine_ = nullptr;
    QValueAxis* axisX_ = nullptr;
};

} // namespace

extern "C" __attribute__((visibility("default"))) IScoreChart* KvCreateScoreChart1(QWidget* parent) {
    return new TScoreChart(parent); // the caller owns it
}
