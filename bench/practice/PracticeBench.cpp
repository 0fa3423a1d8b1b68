// The question page on synthetic banks of 150, 1,500 and 15,000 questions: loading the whole bank
// as a sequential set, marking with every question answered, a full repaint of the grid, and
// showing a question without media.
//   bench_practice --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BankBuilder.h"
#include "BenchSetup.h"
#include "Deployment.h"
#include "MessageBox.h"
#include "QuestionSet.h"
#include "uDataModule.h"
#include "uProc.h"
#include "uQuestionPage.h"
#include "uSubGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {

const QString kPassword = QStringLiteral("bench-pass");

QString Question(int id, int chapter, int format) {
    QString t =
        QStringLiteral("@question %1\nchapter: %2\nformat: %3\nstem: 第%1题：驾驶机动车在道路上行驶时遇到这种"
                       "情况，应当怎样做才是正确的？\n")
            .arg(id)
            .arg(chapter)
            .arg(format);
    if (format != 1)
        for (int l = 0; l < 4; ++l)
            t += QStringLiteral("%1: 第%2题的选项%1，一段中等长度的说明文字\n").arg(QChar(u'A' + l)).arg(id);
    const QString answer = format == 1   ? (id % 2 ? QStringLiteral("对") : QStringLiteral("错"))
                           : format == 2 ? QString(QChar(u'A' + id % 4))
                                         : QStringLiteral("ACD");
    return t + QStringLiteral("answer: %1\nexplain: 解析%2\n\n").arg(answer).arg(id);
}

// Chapters of 100 questions: 40 judgement, 45 single and 15 multiple choice.
QString SyntheticBank(int questions) {
    QString text;
    int id = 1;
    for (int c = 1; id <= questions; ++c) {
        text +=
            QStringLiteral(
                "@chapter %1\nname: 第%1章\n\n@exam %1\nsubject: 1\ncartype: 1\narea: -1\npaper: 0 0 0\n\n")
                .arg(c);
        for (int i = 0; i < 100 && id <= questions; ++i)
            text += Question(id++, c, i < 40 ? 1 : i < 85 ? 2 : 3);
    }
    return text;
}

// One database per size, built once; one data module open at a time.
struct Banks {
    std::map<int, std::unique_ptr<QTemporaryDir>> dirs;
    std::unique_ptr<TdmMain> dm;
    int open = 0;

    void Use(int n) {
        if (open == n) return;
        dm.reset();
        auto& dir = dirs[n];
        if (!dir) {
            dir = std::make_unique<QTemporaryDir>();
            kvbench::BuildBenchBank(SyntheticBank(n), dir->path(), kPassword);
        }
        dm = std::make_unique<TdmMain>(dir->path());
        open = n;
    }
};

Banks& TheBanks() {
    static Banks b;
    return b;
}

// A shown page holding the whole bank as a sequential set.
struct Page {
    explicit Page(int n, bool answerAll) {
        TheBanks().Use(n);
        page.resize(838, 616);
        page.show();
        page.cbSoundHint->setChecked(false);
        page.cbToNextSub->setChecked(false);
        page.SubMode = kModeSequential;
        page.LoadSequentialSet(false);
        if (answerAll)
            for (std::size_t i = 1; i < page.Subs.size(); ++i)
                page.Subs[i].MyAnswer = i % 3 ? page.Subs[i].RightAnswer() : QStringLiteral("B");
        QApplication::processEvents();
    }
    TQuestionPage page;
};

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(150)->Arg(1500)->Arg(15000)->Unit(benchmark::kMillisecond);
}

void BM_LoadSequentialSet(benchmark::State& state) {
    Page p(static_cast<int>(state.range(0)), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(p.page.LoadSequentialSet(false));
}
BENCHMARK(BM_LoadSequentialSet)->Apply(Sizes);

void BM_ResumeSequentialSet(benchmark::State& state) {
    Page p(static_cast<int>(state.range(0)), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(p.page.LoadSequentialSet(true));
}
BENCHMARK(BM_ResumeSequentialSet)->Apply(Sizes);

// One answer with every question of the set answered: store, write through, mark, recount.
void BM_MarkAllAnswered(benchmark::State& state) {
    Page p(static_cast<int>(state.range(0)), true);
    p.page.CurSub = 2; // a single-choice question
    p.page.ShowQuestion(2);
    for (auto _ : state) {
        p.page.btnAClick(p.page.btnB);
        state.PauseTiming();
        QApplication::processEvents(); // let nothing pile up between answers
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MarkAllAnswered)->Apply(Sizes);

void BM_GridRepaint(benchmark::State& state) {
    Page p(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        p.page.sgSubList->viewport()->repaint();
}
BENCHMARK(BM_GridRepaint)->Apply(Sizes);

void BM_ShowQuestion(benchmark::State& state) {
    Page p(static_cast<int>(state.range(0)), true);
    int n = 0;
    const int total = p.page.QuestionTotal();
    for (auto _ : state) {
        n = n % total + 1;
        p.page.CurSub = n;
        p.page.ShowQuestion(n);
        p.page.repaint();
    }
}
BENCHMARK(BM_ShowQuestion)->Apply(Sizes);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kvbench::UseBenchBank(kPassword);
    RecordingBoxes boxes; // a failing statement must not wait for a click
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    TheBanks().dm.reset();
    return 0;
}
