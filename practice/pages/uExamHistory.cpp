#include "uExamHistory.h"

#include "ExamScore.h"
#include "MemoryRecord.h"
#include "uDataModule.h"
#include "uProc.h"
#include "uRecordLabel.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

THistoryView ReadHistoryView(TLocalConnection& conn, int subject) {
    THistoryView v;
    v.exams = ReadExamRecords(conn, subject, 0, kHistoryRowsShown);
    v.summary = SummarizeHistory(v.exams);
    v.worst = ReadWorstChapters(conn, subject, 5);
    return v;
}

QString UsedTimeText(int seconds) {
    if (seconds <= 0) return QStringLiteral("用时不详");
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

namespace {

// "　时间到交卷 2 次" when the time ran out on some papers; nothing otherwise.
QString timedOutText(const std::vector<TExamRecord>& exams) {
    const auto n = std::count_if(exams.begin(), exams.end(), [](const TExamRecord& x) { return x.timedOut; });
    return n ? QStringLiteral("　时间到交卷 %1 次").arg(n) : QString();
}

} // namespace

TExamHistoryPage::TExamHistoryPage(QWidget* parent) : QWidget(parent) {
    QVBoxLayout* page = SetUpRecordPage(this, "ExamHistoryPage", 6);
    lblTitle = MakeRecordLabel(this, "lblHistoryTitle", 20, true);
    page->addWidget(lblTitle);
    lblSummary = MakeRecordLabel(this, "lblHistorySummary", 14, false);
    lblSummary->setTextFormat(Qt::RichText);
    page->addWidget(lblSummary);
    lblPassForecast = MakeRecordLabel(this, "lblPassForecast", 13, false);
    lblPassForecast->setTextFormat(Qt::RichText);
    lblPassForecast->setWordWrap(true);
    lblPassForecast->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblPassForecast->setAccessibleName(QStringLiteral("预测通过率"));
    page->addWidget(lblPassForecast);
    lblEmpty = MakeRecordLabel(this, "lblHistoryEmpty", 16, false);
    lblEmpty->setAlignment(Qt::AlignCenter);
    lblEmpty->setWordWrap(true);
    lblEmpty->setText(QStringLiteral("还没有考试记录。\n做一次模拟考试并交卷，成绩就会记在这里，"
                                     "之后可以看到成绩的变化。"));
    page->addWidget(lblEmpty, 1);

    content = new QWidget(this);
    content->setObjectName(QStringLiteral("HistoryContent"));
    auto* c = new QVBoxLayout(content);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(6);
    chartRoom_ = new QWidget(content);
    chartRoom_->setObjectName(QStringLiteral("HistoryChartRoom"));
    chartRoom_->setFixedHeight(300);
    auto* room = new QVBoxLayout(chartRoom_);
    room->setContentsMargins(0, 0, 0, 0);
    c->addWidget(chartRoom_);
    chartRoom_->installEventFilter(this);
    auto* lower = new QHBoxLayout;
    lower->setSpacing(16);
    tblLast = new QTableWidget(0, 5, content);
    tblLast->setObjectName(QStringLiteral("tblLastExams"));
    tblLast->setHorizontalHeaderLabels({QStringLiteral("交卷时间"), QStringLiteral("成绩"),
                                        QStringLiteral("结果"), QStringLiteral("用时"),
                                        QStringLiteral("未答")});
    tblLast->verticalHeader()->hide();
    tblLast->verticalHeader()->setDefaultSectionSize(20);
    tblLast->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblLast->setSelectionMode(QAbstractItemView::NoSelection);
    tblLast->setFocusPolicy(Qt::NoFocus);
    tblLast->setColumnWidth(0, 160);
    for (int col = 1; col < 5; ++col)
        tblLast->setColumnWidth(col, 70);
    tblLast->horizontalHeader()->setStretchLastSection(true);
    tblLast->setFixedSize(470, 20 * 10 + 26);
    tblLast->setAccessibleName(QStringLiteral("最近十次考试"));
    lower->addWidget(tblLast, 0, Qt::AlignTop);
    lblWorst = MakeRecordLabel(content, "lblWorstChapters", 14, false);
    lblWorst->setTextFormat(Qt::RichText);
    lblWorst->setWordWrap(true);
    lblWorst->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Beside the table: the chapters that lost most, and under them the forecast once there are exams.
    side_ = new QVBoxLayout;
    side_->setSpacing(10);
    side_->addWidget(lblWorst);
    side_->addStretch(1);
    lower->addLayout(side_, 1);
    c->addLayout(lower);
    page->addWidget(content, 1);
    content->hide();
}

TExamHistoryPage::~TExamHistoryPage() = default;

bool TExamHistoryPage::eventFilter(QObject* watched, QEvent* event) {
    // The room has been drawn: the chart comes in the next turn, after the frame is out.
    if (watched == chartRoom_ && event->type() == QEvent::Paint && !chart && !lblNoChart && !chartQueued_) {
        chartQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                chartQueued_ = false;
                if (!chart && !lblNoChart) makeChart();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void TExamHistoryPage::makeChart() {
    chart = MakeScoreChart(chartRoom_);
    if (!chart) {
        auto* layout = static_cast<QVBoxLayout*>(content->layout());
        chartRoom_->hide();
        lblNoChart = MakeRecordLabel(content, "lblNoChart", 14, false);
        lblNoChart->setText(QStringLiteral("成绩变化图无法显示：程序文件夹中缺少图表组件 %1。")
                                .arg(QLatin1String(kChartLibraryName)));
        layout->insertWidget(0, lblNoChart);
        return;
    }
    QWidget* view = chart->Widget();
    view->setObjectName(QStringLiteral("HistoryChart"));
    view->setAccessibleName(QStringLiteral("成绩变化图"));
    showScores();
    chartRoom_->layout()->addWidget(view);
    view->show();
}

void TExamHistoryPage::showScores() {
    // A marker per exam while they can be told apart; hundreds of markers cost a frame of their own.
    if (chart) chart->Show(scores_, kExamPassMark, scores_.size() <= 30);
}

void TExamHistoryPage::Reload() {
    THistoryView v;
    if (dmMain) {
        try {
            v = ReadHistoryView(dmMain->adocLocal, TDriverInfo.SubSubID);
            v.forecast =
                ReadPassForecast(dmMain->adocLocal, SelectedBank(), QDateTime::currentSecsSinceEpoch());
        } catch (const std::exception&) {
            v = {};
        }
    }
    ShowHistory(v);
}

void TExamHistoryPage::ShowHistory(const THistoryView& v) {
    lblTitle->setText(
        RecordPageTitle(QStringLiteral("考试记录"), TDriverInfo.SubCarTypeName, TDriverInfo.SubSubID));
    lblPassForecast->setText(PassForecastText(v.forecast));
    const bool empty = v.exams.empty();
    // Under the title while there is nothing else; beside the table once the chart takes the room.
    auto* top = static_cast<QVBoxLayout*>(layout());
    top->removeWidget(lblPassForecast);
    side_->removeWidget(lblPassForecast);
    if (empty)
        top->insertWidget(top->indexOf(lblSummary) + 1, lblPassForecast);
    else
        side_->insertWidget(1, lblPassForecast);
    lblEmpty->setVisible(empty);
    content->setVisible(!empty);
    lblSummary->setVisible(!empty);
    if (empty) return;
    const THistorySummary& s = v.summary;
    lblSummary->setText(QStringLiteral("共考试 <b>%1</b> 次　最近%2次通过率 <b>%3%</b>（通过 %4 次）　"
                                       "最好成绩 %5 分　最近一次 %6 分")
                            .arg(s.count)
                            .arg(s.recentCount == 5 ? QStringLiteral("五") : QString::number(s.recentCount))
                            .arg(s.PassRatePercent())
                            .arg(s.recentPassed)
                            .arg(s.best)
                            .arg(s.last) +
                        timedOutText(v.exams));

    scores_.clear();
    scores_.reserve(static_cast<qsizetype>(v.exams.size()));
    for (std::size_t i = 0; i < v.exams.size(); ++i)
        scores_.append(QPointF(static_cast<qreal>(i + 1), v.exams[i].score));
    // A page in no shown window has no frame to keep: its chart is made at once.
    if (!chart && !lblNoChart && !window()->isVisible()) makeChart();
    showScores();

    const std::size_t shown = std::min<std::size_t>(kHistoryRowsShown, v.exams.size());
    tblLast->setRowCount(static_cast<int>(shown));
    for (std::size_t r = 0; r < shown; ++r) {
        const TExamRecord& x = v.exams[v.exams.size() - 1 - r]; // newest first
        const QStringList cells{x.taken.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                QString::number(x.score) + QStringLiteral("分"),
                                x.passed ? QStringLiteral("合格") : QStringLiteral("不合格"),
                                x.timedOut ? QStringLiteral("时间到") : UsedTimeText(x.secondsUsed),
                                QString::number(x.unanswered)};
        for (int col = 0; col < cells.size(); ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            item->setTextAlignment(col == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            if (col == 2) item->setForeground(x.passed ? QColor(0x2E, 0xA0, 0x43) : QColor(0xE0, 0x3C, 0x31));
            if (col == 3 && x.timedOut)
                item->setToolTip(
                    QStringLiteral("考试时间用完，试卷自动交卷（用时 %1）").arg(UsedTimeText(x.secondsUsed)));
            tblLast->setItem(static_cast<int>(r), col, item);
        }
    }

    QString worst = QStringLiteral("<b>失分最多的章节</b><br>");
    if (v.worst.empty()) worst += QStringLiteral("没有失分，继续保持！");
    for (const TChapterLoss& l : v.worst)
        worst +=
            QStringLiteral("%1　失 <b style=\"color:#E03C31\">%2</b> 分<br>")
                .arg((l.name.isEmpty() ? QStringLiteral("第%1章").arg(l.chapterID) : l.name).toHtmlEscaped())
                .arg(l.lost);
    lblWorst->setText(worst);
}
