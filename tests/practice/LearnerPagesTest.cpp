// The wrong-question book and the exam history in the main window: what their pages show on a
// fixture bank, practising the book until a question leaves it, and the friendly empty pages.
#include "ExamScore.h"
#include "LearnerRecord.h"
#include "MessageBox.h"
#include "PracticeFixture.h"
#include "ProgramFolder.h"
#include "TestFiles.h"
#include "uBookPage.h"
#include "uExamHistory.h"
#include "uMain.h"
#include "uPathBar.h"
#include "uProc.h"
#include "uQuestionPage.h"

#include <QCheckBox>
#include <QFile>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

class LearnerPages : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        bank.Chapter(1);
        bank.Chapter(2);
        bank.Chapter(3);
        bank.AddMixed(1, 6, 100);
        bank.AddMixed(2, 3, 200);
        bank.AddMixed(3, 3, 300);
        dm = bank.OpenDataModule();
        frm = std::make_unique<TfrmMain>();
        frm->show();
    }
    void TearDown() override {
        frm.reset();
        dm.reset();
        ProgramFolderTest::TearDown();
    }
    void Record(int subID, bool right, TAnswerPlace where) {
        ASSERT_TRUE(RecordAnswer(dm->adocLocal, subID, right, where, QDateTime::currentDateTime(), {}));
    }
    TQuestionPage& page() { return *frm->questionPage; }
    // Answers the current question of the page right or wrong through its buttons.
    void Answer(bool right) {
        TSub& s = page().Subs[static_cast<std::size_t>(page().CurSub)];
        const QString r = s.RightAnswer();
        const QString given = right ? r : (r == u"对" ? QStringLiteral("错") : QStringLiteral("A"));
        if (s.SubFormatID == 3) {
            for (QChar letter : given)
                (letter == u'A'   ? page().btnA
                 : letter == u'B' ? page().btnB
                 : letter == u'C' ? page().btnC
                                  : page().btnD)
                    ->click();
            if (!right) page().btnD->click(); // "AD" is wrong for any answer but "AD"
            page().btnOK->click();
        } else if (s.SubFormatID == 1) {
            (given == u"对" ? page().btnA : page().btnB)->click();
        } else {
            (given == u"A"   ? page().btnA
             : given == u"B" ? page().btnB
             : given == u"C" ? page().btnC
                             : page().btnD)
                ->click();
        }
        QTRY_VERIFY(!page().Pausing());
    }

    RecordingBoxes boxes{BoxAnswer::Yes};
    std::unique_ptr<TdmMain> dm;
    std::unique_ptr<TfrmMain> frm;
};

TEST_F(LearnerPages, AnEmptyBookAndAnEmptyHistorySayWhatWillComeThere) {
    EXPECT_EQ(frm->tsBook, nullptr) << "made on first open";
    EXPECT_EQ(frm->tsHistory, nullptr);
    frm->tb2c->click();
    ASSERT_NE(frm->bookPage, nullptr);
    EXPECT_TRUE(frm->bookPage->lblEmpty->isVisible());
    EXPECT_TRUE(frm->bookPage->lblEmpty->text().startsWith(QStringLiteral("错题本里还没有题目。")));
    EXPECT_FALSE(frm->bookPage->btnPracticeAll->isVisible());
    frm->tb2d->click();
    ASSERT_NE(frm->historyPage, nullptr);
    EXPECT_TRUE(frm->historyPage->lblEmpty->isVisible());
    EXPECT_FALSE(frm->historyPage->content->isVisible());
    EXPECT_EQ(frm->historyPage->chart, nullptr) << "no empty chart";
    // No answers yet: the forecast says why it gives no number.
    EXPECT_TRUE(frm->historyPage->lblPassForecast->isVisible());
    EXPECT_TRUE(frm->historyPage->lblPassForecast->text().contains(QStringLiteral("答题还太少")));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(LearnerPages, TheBookCountsPerChapterAndColoursEachQuestion) {
    Record(101, false, TAnswerPlace::Practice); // red
    Record(103, false, TAnswerPlace::Practice);
    Record(103, true, TAnswerPlace::Book); // yellow
    Record(104, false, TAnswerPlace::Exam);
    Record(104, true, TAnswerPlace::Book);
    Record(104, true, TAnswerPlace::Book);     // green
    Record(102, true, TAnswerPlace::Practice); // right outside the book: not in it
    Record(301, false, TAnswerPlace::Practice);
    Record(301, true, TAnswerPlace::Practice); // right in ordinary practice keeps it red
    frm->tb2c->click();
    TBookPage& book = *frm->bookPage;
    EXPECT_FALSE(book.lblEmpty->isVisible());
    EXPECT_TRUE(book.lblSummary->text().contains(QStringLiteral("共 <b>3</b> 题待掌握")))
        << book.lblSummary->text().toStdString();
    ASSERT_EQ(book.rows.size(), 3u);
    using M = TBookMark;
    EXPECT_EQ(book.rows[0]->Marks(), (std::vector<M>{M::Red, M::Yellow, M::Green}));
    EXPECT_TRUE(book.rows[1]->Marks().empty());
    EXPECT_EQ(book.rows[2]->Marks(), (std::vector<M>{M::Red}));
    EXPECT_TRUE(book.chapterButtons[0]->isEnabled());
    EXPECT_FALSE(book.chapterButtons[1]->isEnabled()) << "nothing to master in chapter 2";
    EXPECT_TRUE(book.chapterButtons[2]->isEnabled());
    EXPECT_TRUE(book.btnPracticeAll->isEnabled());
    // Every row fits the work area.
    for (QPushButton* b : book.chapterButtons)
        EXPECT_LE(b->mapTo(frm->pcMain, QPoint(b->width(), 0)).x(), 838);
}

TEST_F(LearnerPages, PractisingTheBookUntilAQuestionLeavesIt) {
    Record(101, false, TAnswerPlace::Practice);
    Record(202, false, TAnswerPlace::Practice);
    frm->tb2c->click();
    // One chapter: its open questions only, under the book's path.
    frm->bookPage->chapterButtons[0]->click();
    ASSERT_EQ(frm->pcMain->currentWidget(), frm->tsSubList);
    EXPECT_EQ(page().SubMode, QStringLiteral("错题本"));
    ASSERT_EQ(page().QuestionTotal(), 1);
    EXPECT_EQ(page().Subs[1].SubID, 101);
    EXPECT_EQ(page().pbMainPath->Items(),
              (QStringList{QStringLiteral("【】"), QStringLiteral("错题本"),
                           frm->bookPage->view.chapters[0].mark + QStringLiteral(". ") +
                               frm->bookPage->view.chapters[0].name + QStringLiteral("（共计1题）")}));
    page().cbToNextSub->setChecked(false);
    Answer(true);
    EXPECT_EQ(ReadSubRecord(dm->adocLocal, 101).book, TBookMark::Yellow);
    Answer(true);
    EXPECT_EQ(ReadSubRecord(dm->adocLocal, 101).book, TBookMark::Green);

    // The path leads back to the book, which now holds chapter 2's question alone.
    QTest::mouseClick(page().pbMainPath, Qt::LeftButton, {}, page().pbMainPath->ItemRect(1).center());
    ASSERT_EQ(frm->pcMain->currentWidget(), frm->tsBook);
    EXPECT_EQ(frm->bookPage->view.Open(), 1);
    EXPECT_FALSE(frm->bookPage->chapterButtons[0]->isEnabled());
    frm->bookPage->btnPracticeAll->click();
    ASSERT_EQ(page().QuestionTotal(), 1);
    EXPECT_EQ(page().Subs[1].SubID, 202);
    // A wrong answer in the book keeps it red and counts.
    Answer(false);
    EXPECT_EQ(ReadSubRecord(dm->adocLocal, 202), (TSubRecord{0, 2, 0, TBookMark::Red}));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(LearnerPages, TheHistoryShowsTheScoresTheLastTenThePassRateAndTheWorstChapters) {
    const QDateTime start(QDate(2026, 12, 1), QTime(9, 0));
    for (int i = 0; i < 12; ++i) {
        TExamRecord x;
        x.taken = start.addDays(i);
        x.score = 70 + 2 * i; // 70 .. 92: the last two pass
        x.passed = ExamPassed(x.score);
        x.secondsUsed = 600 + i;
        x.unanswered = i % 3;
        ASSERT_TRUE(SaveExamRecord(dm->adocLocal, x, {{1, QString(), 3}, {2, QString(), 1 + i % 2}}));
    }
    TExamRecord four; // another subject stays out
    four.taken = start;
    four.subject = 3;
    ASSERT_TRUE(SaveExamRecord(dm->adocLocal, four, {}));
    frm->tb2d->click();
    TExamHistoryPage& h = *frm->historyPage;
    // In a shown window the chart follows the page's first frame.
    EXPECT_TRUE(QTest::qWaitFor([&h] { return h.chart || h.lblNoChart; }));
    ASSERT_NE(h.chart, nullptr) << "the chart library beside the program";
    EXPECT_TRUE(h.chart->Widget()->isVisible());
    EXPECT_EQ(h.chart->Widget()->height(), 300);
    const QList<QPointF> scores = h.chart->Scores();
    ASSERT_EQ(scores.size(), 12);
    EXPECT_EQ(scores.at(0), QPointF(1, 70));
    EXPECT_EQ(scores.at(11), QPointF(12, 92));
    const QList<QPointF> passLine = h.chart->PassLine();
    ASSERT_EQ(passLine.size(), 2);
    EXPECT_EQ(passLine.at(0).y(), 90);
    EXPECT_EQ(passLine.at(1), QPointF(12, 90));
    ASSERT_EQ(h.tblLast->rowCount(), 10);
    EXPECT_EQ(h.tblLast->item(0, 0)->text(), QStringLiteral("2026-12-12 09:00")) << "newest first";
    EXPECT_EQ(h.tblLast->item(0, 1)->text(), QStringLiteral("92分"));
    EXPECT_EQ(h.tblLast->item(0, 2)->text(), QStringLiteral("合格"));
    EXPECT_EQ(h.tblLast->item(0, 3)->text(), QStringLiteral("10:11"));
    EXPECT_EQ(h.tblLast->item(9, 1)->text(), QStringLiteral("74分"));
    EXPECT_EQ(h.tblLast->item(9, 2)->text(), QStringLiteral("不合格"));
    EXPECT_TRUE(h.lblSummary->text().contains(QStringLiteral("最近五次通过率 <b>40%</b>")))
        << h.lblSummary->text().toStdString();
    EXPECT_TRUE(h.lblSummary->text().contains(QStringLiteral("共考试 <b>12</b> 次")));
    // Chapter 1 lost 36 points, chapter 2 18.
    const QString worst = h.lblWorst->text();
    EXPECT_LT(worst.indexOf(QStringLiteral("36")), worst.indexOf(QStringLiteral("18")))
        << worst.toStdString();
    EXPECT_GE(worst.indexOf(QStringLiteral("18")), 0);
    // The table fits below the chart inside the work area, the forecast beside it.
    EXPECT_LE(h.tblLast->mapTo(frm->pcMain, QPoint(0, h.tblLast->height())).y(), frm->pcMain->height());
    EXPECT_TRUE(h.lblPassForecast->isVisible());
    EXPECT_LE(h.lblPassForecast->mapTo(frm->pcMain, QPoint(0, h.lblPassForecast->height())).y(),
              frm->pcMain->height());

    // The same page again after one more exam: the chart is reused, not made again.
    QWidget* chart = h.chart->Widget();
    TExamRecord x;
    x.taken = start.addDays(20);
    x.score = 100;
    x.passed = true;
    ASSERT_TRUE(SaveExamRecord(dm->adocLocal, x, {}));
    frm->tb1e->click();
    frm->tb2d->click();
    EXPECT_EQ(h.chart->Widget(), chart);
    EXPECT_EQ(h.chart->Scores().size(), 13);
}

// The numbers of the axis at whole exams, room around every point, time-outs in the table, and the
// bank named in both headings.
TEST_F(LearnerPages, TheChartLeavesRoomAroundEveryPointAndTimeOutsShow) {
    const QDateTime start(QDate(2026, 12, 1), QTime(9, 0));
    for (int i = 0; i < 11; ++i) {
        TExamRecord x;
        x.taken = start.addDays(i);
        x.score = i == 0 ? 0 : i == 10 ? 100 : 80;
        x.passed = ExamPassed(x.score);
        x.secondsUsed = i == 3 ? 45 * 60 : 600;
        x.timedOut = i == 3;
        ASSERT_TRUE(SaveExamRecord(dm->adocLocal, x, {}));
    }
    frm->tb2d->click();
    TExamHistoryPage& h = *frm->historyPage;
    EXPECT_TRUE(QTest::qWaitFor([&h] { return h.chart || h.lblNoChart; }));
    ASSERT_NE(h.chart, nullptr);
    // The axes, read from the chart's scene by their names.
    std::map<QString, QObject*> axes;
    auto* view = qobject_cast<QGraphicsView*>(h.chart->Widget());
    ASSERT_NE(view, nullptr);
    for (QGraphicsItem* item : view->scene()->items())
        if (QGraphicsObject* o = item->toGraphicsObject())
            for (QObject* child : o->findChildren<QObject*>())
                if (!child->objectName().isEmpty()) axes[child->objectName()] = child;
    ASSERT_TRUE(axes.count(QStringLiteral("axisExam")) && axes.count(QStringLiteral("axisScore")));
    QObject* x = axes[QStringLiteral("axisExam")];
    QObject* y = axes[QStringLiteral("axisScore")];
    EXPECT_LT(x->property("min").toDouble(), 1.0) << "the first marker whole";
    EXPECT_GT(x->property("max").toDouble(), 11.0) << "the newest marker whole";
    EXPECT_EQ(x->property("tickInterval").toDouble(), 1.0) << "a label at every one of 11 exams";
    EXPECT_EQ(x->property("tickAnchor").toDouble(), 1.0);
    EXPECT_LT(y->property("min").toDouble(), 0.0) << "a 0 is not drawn on the axis";
    EXPECT_GT(y->property("max").toDouble(), 100.0);
    EXPECT_EQ(y->property("tickInterval").toDouble(), 20.0);
    EXPECT_EQ(y->property("tickAnchor").toDouble(), 0.0);

    ASSERT_EQ(h.tblLast->rowCount(), 10);
    EXPECT_EQ(h.tblLast->item(7, 3)->text(), QStringLiteral("时间到")) << "the fourth exam, eighth newest";
    EXPECT_TRUE(h.tblLast->item(7, 3)->toolTip().contains(QStringLiteral("45:00")));
    EXPECT_EQ(h.tblLast->item(6, 3)->text(), QStringLiteral("10:00"));
    EXPECT_TRUE(h.lblSummary->text().contains(QStringLiteral("时间到交卷 1 次")))
        << h.lblSummary->text().toStdString();

    TDriverInfo.SubCarTypeName = QStringLiteral("小车类");
    frm->historyPage->Reload();
    EXPECT_EQ(h.lblTitle->text(), QStringLiteral("考试记录　【小车类　科目一】"));
    frm->tb2c->click();
    frm->bookPage->Reload();
    EXPECT_EQ(frm->bookPage->lblTitle->text(), QStringLiteral("错题本　【小车类　科目一】"));
}

// Without the chart library the page says so in the chart's place and shows everything else.
TEST_F(LearnerPages, WithoutTheChartLibraryTheRestOfTheHistoryStillShows) {
    SetScoreChartFactoryForTests([](QWidget*) -> IScoreChart* { return nullptr; });
    struct Restore {
        ~Restore() { SetScoreChartFactoryForTests(nullptr); }
    } restore;
    TExamHistoryPage page;
    THistoryView v;
    TExamRecord x;
    x.taken = QDateTime(QDate(2026, 12, 1), QTime(9, 0));
    x.score = 94;
    x.passed = true;
    v.exams = {x};
    v.summary = SummarizeHistory(v.exams);
    page.ShowHistory(v);
    page.ShowHistory(v);
    EXPECT_EQ(page.chart, nullptr);
    ASSERT_NE(page.lblNoChart, nullptr);
    EXPECT_TRUE(page.lblNoChart->text().contains(QLatin1String(kChartLibraryName)));
    EXPECT_EQ(page.findChildren<QLabel*>(QStringLiteral("lblNoChart")).size(), 1)
        << "one notice, not one per show";
    EXPECT_EQ(page.tblLast->rowCount(), 1);
    EXPECT_EQ(page.tblLast->item(0, 1)->text(), QStringLiteral("94分"));
}

TEST(UsedTimeText, MinutesAndSeconds) {
    EXPECT_EQ(UsedTimeText(0), QStringLiteral("用时不详"));
    EXPECT_EQ(UsedTimeText(59), QStringLiteral("00:59"));
    EXPECT_EQ(UsedTimeText(45 * 60), QStringLiteral("45:00"));
    EXPECT_EQ(UsedTimeText(100 * 60 + 1), QStringLiteral("100:01"));
}

} // namespace
