#pragma once
// The boundary between the exam history page and libKvChart.so, the library in the program folder
// that draws the score chart. The chart library is large and the first window does not need it, so
// it is loaded the first time there is a history to draw; the factory is looked up by name.
#include <QList>
#include <QPointF>

#include <memory>

class QWidget;

class IScoreChart {
public:
    virtual ~IScoreChart() = default;
    // The chart control, a child of the parent given to the factory (deleted with it).
    virtual QWidget* Widget() = 0;
    // One point per exam (x = 1 … n, y = score) against the pass line across them; a marker per
    // exam while they can be told apart.
    virtual void Show(const QList<QPointF>& scores, qreal passMark, bool markers) = 0;
    virtual QList<QPointF> Scores() const = 0;
    virtual QList<QPointF> PassLine() const = 0;
};

using CreateScoreChartFn = IScoreChart* (*)(QWidget* parent);
// The factory's exported name; a new number for any change of the interface above.
inline constexpr char kCreateScoreChartSymbol[] = "KvCreateScoreChart1";
inline constexpr char kChartLibraryName[] = "libKvChart.so";

// A chart inside parent from the library beside the running program (or in the program folder
// beside a test's folder); null when the library is missing or does not offer the factory.
std::unique_ptr<IScoreChart> MakeScoreChart(QWidget* parent);

// Tests stand in for the library with their own factory (nullptr: the library again).
void SetScoreChartFactoryForTests(CreateScoreChartFn factory);
