#pragma once
// Exam history (考试记录) of the selected subject: the scores over time against the pass line, the
// last ten exams, the pass rate of the last five and the chapters where most points were lost.
// The chart is made the first time there is a history to draw (from libKvChart.so: ScoreChart.h),
// in a shown window just after the page's first frame.
#include "LearnerRecord.h"
#include "PassForecast.h"
#include "ScoreChart.h"

#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QVBoxLayout;
class QTableWidget;

// What the page shows, read from the database.
struct THistoryView {
    std::vector<TExamRecord> exams; // oldest first (the time only of the newest kHistoryRowsShown)
    THistorySummary summary;
    std::vector<TChapterLoss> worst; // most points lost first
    TPassForecast forecast;          // for the selected bank
};
// The newest exams listed in the table; only they carry their time in the view.
inline constexpr int kHistoryRowsShown = 10;
THistoryView ReadHistoryView(TLocalConnection& conn, int subject);
// "12:05" for seconds used; "用时不详" for none.
QString UsedTimeText(int seconds);

class TExamHistoryPage : public QWidget {
    Q_OBJECT
public:
    explicit TExamHistoryPage(QWidget* parent = nullptr);
    ~TExamHistoryPage() override;

    // Reads the history of the selected subject and shows it; a failing read shows the empty line.
    void Reload();
    void ShowHistory(const THistoryView& view);

    QLabel* lblTitle = nullptr;
    QLabel* lblSummary = nullptr;
    QLabel* lblPassForecast = nullptr; // 预测通过率 of the selected bank, shown with or without exams
    QLabel* lblEmpty = nullptr;
    QWidget* content = nullptr;         // chart, table and chapters; hidden while the history is empty
    std::unique_ptr<IScoreChart> chart; // made on the first history to draw (see chartRoom_)
    QLabel* lblNoChart = nullptr;       // in its place when the chart library is missing
    QTableWidget* tblLast = nullptr;
    QLabel* lblWorst = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeChart();
    void showScores();
    QVBoxLayout* side_ = nullptr; // beside the table: the worst chapters, then the forecast
    // The chart's room in the page. Loading the chart library and laying out its first chart take
    // about as long as the rest of the page together, so in a shown window the page is drawn
    // first, with the room empty, and the chart is made in the next turn of the event loop:
    // neither turn keeps the window from answering for more than a frame.
    QWidget* chartRoom_ = nullptr;
    bool chartQueued_ = false;
    QList<QPointF> scores_; // what the chart shows (or will show once made)
};
