// Drawing a mock exam paper (composition, resets, the paper statement, loading with the option
// shuffle) from a synthetic bank of 1,500 questions.
//   bench_exam_paper --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include "BankBuilder.h"
#include "BoxReport.h"
#include "Deployment.h"
#include "ExamSetTarget.h"
#include "QuestionSet.h"
#include "Random.h"
#include "uDataModule.h"
#include "uProc.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

const QString kPassword = QStringLiteral("bench-pass");

QString question(int id, int chapter, int format) {
    QString t =
        QStringLiteral(
            "@question %1\nchapter: %2\nformat: %3\nstem: 第%1题的题干，说明一个交通情景并提出问题。\n")
            .arg(id)
            .arg(chapter)
            .arg(format);
    if (format != 1) {
        for (int l = 0; l < 4; ++l)
            t += QStringLiteral("%1: 第%2题的选项%1，一段中等长度的文字\n").arg(QChar(u'A' + l)).arg(id);
    }
    const QString answer = format == 1   ? (id % 2 ? QStringLiteral("对") : QStringLiteral("错"))
                           : format == 2 ? QString(QChar(u'A' + id % 4))
                                         : QStringLiteral("ACD");
    return t + QStringLiteral("answer: %1\nexplain: 解析%2\n\n").arg(answer).arg(id);
}

// 14 chapters of 100 questions (40 judgement, 45 single, 15 multiple) drawing 90 a paper, and
// chapter 101 with 100 questions for the 10 extra ones of area 1.
QString syntheticBank() {
    QString text;
    int id = 1;
    for (int c = 1; c <= 14; ++c) {
        text += QStringLiteral("@chapter %1\nname: 第%1章\n\n").arg(c);
        text += QStringLiteral("@exam %1\nsubject: 1\ncartype: 1\narea: -1\npaper: 3 3 %2\n\n")
                    .arg(c)
                    .arg(c <= 6 ? 1 : 0);
        for (int i = 0; i < 100; ++i)
            text += question(id++, c, i < 40 ? 1 : i < 85 ? 2 : 3);
    }
    text += QStringLiteral("@chapter 101\nname: 地方性法规\n\n@chapter 103\nname: 地方性法规记录\n\n");
    for (int i = 0; i < 100; ++i)
        text += question(id++, 101, i < 50 ? 1 : 2);
    return text;
}

void BM_BuildExamPaper(benchmark::State& state) {
    QTemporaryDir dir;
    DeploymentSettings d;
    d.databasePassword = kPassword;
    SetDeploymentForTests(d);
    BankBuildOptions o;
    o.password = kPassword;
    o.checkExamTotals = false;
    const auto errors = BuildBankFromText(syntheticBank(), dir.filePath(QStringLiteral("DriveDB.mdb")), o);
    if (!errors.empty()) {
        state.SkipWithError(FormatBankError(errors.front()).toStdString().c_str());
        return;
    }
    RecordingBoxes boxes;
    auto dm = std::make_unique<TdmMain>(dir.path());
    SeedProgramRandom(1u);
    TDriverInfo.SubSubID = 1;
    TDriverInfo.SubCarTypeID = 1;
    TDriverInfo.SubAreaID = 1;
    TExamSetTarget t;
    for (auto _ : state) {
        if (!BuildExamPaper(t)) {
            state.SkipWithError("no paper");
            break;
        }
        benchmark::DoNotOptimize(t.subs.data());
    }
    state.counters["questions"] = t.QuestionCount();
}
BENCHMARK(BM_BuildExamPaper)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
