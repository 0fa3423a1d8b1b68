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
        axisX_->setLabelFormat(QStringLiteral("%d"));
        axisX_->setTitleText(QStringLiteral("第几次考试"));
        auto* axisY = new QValueAxis(chart);
        axisY->setRange(0, 100);
        axisY->setTickCount(6);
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
        axisX_->setRange(1, last);
        axisX_->setTickCount(static_cast<int>(std::min<qreal>(last, 10)));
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
