// The chapter list and the tile lists: LoadChapterList with 40 chapters on a 1,500-question bank,
// and building row and picture tiles on the 834-pixel list page, with and without the first paint.
// The tile counts 10, 60, 100 and 1,000 show how a build grows.
//   bench_chapters --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BankBuilder.h"
#include "BenchSetup.h"
#include "Deployment.h"
#include "MessageBox.h"
#include "uChapterPractice.h"
#include "uDataModule.h"
#include "uListTiles.h"
#include "uProc.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

const QString kPassword = QStringLiteral("bench-pass");

// 1,500 questions in 40 chapters (37 or 38 each), judgement and single choice in turn.
QString ChapterBank() {
    QString text;
    const int chapters = 40, questions = 1500;
    int id = 1;
    for (int c = 1; c <= chapters; ++c) {
        text += QStringLiteral("@chapter %1\nmark: %1\nname: 第%1章 道路交通安全法律、法规和规章\n"
                               "desc: 法律法规与安全文明驾驶常识\n\n"
                               "@exam %1\nsubject: 1\ncartype: 1\narea: -1\npaper: 0 0 0\n\n")
                    .arg(c);
        const int end = questions * c / chapters;
        for (; id <= end; ++id) {
            text += QStringLiteral("@question %1\nchapter: %2\n").arg(id).arg(c);
            if (id % 2)
                text += QStringLiteral("format: 1\nstem: 第%1题：驾驶机动车应当遵守交通信号。\nanswer: 对\n")
                            .arg(id);
            else
                text += QStringLiteral("format: 2\nstem: 第%1题：实习期是多长时间？\nA: 6个月\nB: 12个月\n"
                                       "C: 16个月\nD: 18个月\nanswer: B\n")
                            .arg(id);
            text += QStringLiteral("explain: 解析\n\n");
        }
    }
    return text;
}

struct Bank {
    Bank() {
        kvbench::BuildBenchBank(ChapterBank(), dir.path(), kPassword);
        dm = std::make_unique<TdmMain>(dir.path());
    }
    QTemporaryDir dir;
    std::unique_ptr<TdmMain> dm;
};

// The list page as the main window has it: 834 x 616, shown.
struct ListPage {
    ListPage() {
        tsList.resize(834, 616);
        page = new TListPage(&tsList);
        tsList.show();
        QApplication::processEvents();
    }
    // What the event loop does once the build has returned, before the next frame: the posted
    // layout and polish events of the new tiles, and the deletion of the freed ones.
    static void Settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWidget tsList;
    TListPage* page = nullptr;
};

std::vector<TDirectoryList> Entries(int n, const QString& hint) {
    std::vector<TDirectoryList> list(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto& e = list[static_cast<std::size_t>(i)];
        e.Caption = QStringLiteral("%1.第%1章 道路交通安全法律、法规和规章：法律法规(40题)").arg(i + 1);
        e.Hint = hint.isEmpty() ? QStringLiteral("章节练习：") + e.Caption : hint;
        e.ID = hint.isEmpty() ? i + 1 : i % 7 + 1; // signs J1 to J7
    }
    return list;
}

void BM_LoadChapterList(benchmark::State& state) {
    static Bank bank;
    ListPage p;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadChapterList(*p.page));
        ListPage::Settle();
    }
    state.counters["tiles"] = static_cast<double>(p.page->ListTiles.size());
}
BENCHMARK(BM_LoadChapterList)->Unit(benchmark::kMillisecond);

// range(0): tiles; range(1): 1 to paint the page after the build.
void RowTiles(benchmark::State& state) {
    ListPage p;
    const auto list = Entries(static_cast<int>(state.range(0)), QString());
    for (auto _ : state) {
        p.page->BuildRowTiles(list);
        if (state.range(1)) p.tsList.repaint();
        ListPage::Settle();
    }
}
void BM_RowTiles(benchmark::State& state) {
    RowTiles(state);
}
BENCHMARK(BM_RowTiles)
    ->ArgsProduct({{10, 60, 100, 1000}, {0, 1}})
    ->ArgNames({"tiles", "paint"})
    ->Unit(benchmark::kMillisecond);

void BM_PictureTiles(benchmark::State& state) {
    ListPage p;
    const auto list = Entries(static_cast<int>(state.range(0)), QStringLiteral("交通标志"));
    for (auto _ : state) {
        p.page->BuildPictureTiles(list);
        if (state.range(1)) p.tsList.repaint();
        ListPage::Settle();
    }
}
BENCHMARK(BM_PictureTiles)
    ->ArgsProduct({{10, 60, 100, 1000}, {0, 1}})
    ->ArgNames({"tiles", "paint"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir cache; // the sign pictures are extracted here, not into the user's cache
    qputenv("TMPDIR", QFile::encodeName(cache.path()));
    QApplication app(argc, argv);
    kvbench::UseBenchBank(kPassword);
    RecordingBoxes boxes;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
