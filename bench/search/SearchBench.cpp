// Search (搜索) on a generated 15,000-question bank: decoding the bank into the index once, and what
// one key typed costs, from the index alone and through the page (the result list filled).
//   bench_search --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// BM_TypeQuery and BM_PageTypeQuery type a query of `keys` characters one at a time: their time
// divided by `keys` is one key's. BM_FirstKey and BM_PageFirstKey are a first key that matches
// nearly every question (the whole index searched, the list filled to its limit).
#include "BankBuilder.h"
#include "BenchSetup.h"
#include "Deployment.h"
#include "MessageBox.h"
#include "QuestionSearch.h"
#include "uDataModule.h"
#include "uMorePractice.h"
#include "uProc.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

const QString kPassword = QStringLiteral("bench-pass");
constexpr int kQuestions = 15000;

// Phrases of the kind the bank's texts are made of, drawn by a fixed generator.
const char16_t* const kPhrases[] = {
    u"驾驶机动车",
    u"在高速公路上",
    u"行经人行横道时",
    u"遇前方车辆停车排队",
    u"应当减速慢行",
    u"夜间会车",
    u"距离对向来车150米以外",
    u"改用近光灯",
    u"饮酒后驾驶",
    u"一次记12分",
    u"处二百元以上二千元以下罚款",
    u"实习期内",
    u"能见度小于50米",
    u"车速不得超过每小时20公里",
    u"开启危险报警闪光灯",
    u"在来车方向150米以外设置警告标志",
    u"交通警察的手势信号",
    u"黄色虚线",
    u"禁止跨越对向车行道分界线",
    u"发生交通事故后",
    u"抢救受伤人员",
    u"保护现场",
    u"迅速报警",
    u"冰雪路面",
    u"保持安全距离",
    u"电动汽车充电",
    u"自适应巡航",
    u"危险化学品",
    u"校车",
    u"准驾车型",
    u"机动车驾驶证有效期",
    u"六年",
    u"十年",
    u"长期",
    u"连续驾驶超过4小时",
};

struct Lcg {
    unsigned v = 12345;
    unsigned next(unsigned n) {
        v = v * 1103515245u + 12345u;
        return (v >> 16) % n;
    }
};

QString Text(Lcg& g, int phrases) {
    QString s;
    for (int i = 0; i < phrases; ++i)
        s += QString::fromUtf16(kPhrases[g.next(std::size(kPhrases))]) +
             QChar(i + 1 < phrases ? u'，' : u'。');
    return s;
}

// 15,000 questions in 30 chapters, a third of them single choice, each with a stem, options and an
// explanation of the lengths the shipped bank has.
QString SearchBank() {
    Lcg g;
    QString text;
    const int chapters = 30;
    int id = 1;
    for (int c = 1; c <= chapters; ++c) {
        text +=
            QStringLiteral("@chapter %1\nmark: %1\nname: 第%1章\n\n@exam %1\nsubject: 1\ncartype: 1\narea: "
                           "-1\npaper: 0 0 0\n\n")
                .arg(c);
        const int end = kQuestions * c / chapters;
        for (; id <= end; ++id) {
            text += QStringLiteral("@question %1\nchapter: %2\n").arg(id).arg(c);
            if (id % 3) {
                text += QStringLiteral("format: 1\nstem: %1第%2题\nanswer: 对\n").arg(Text(g, 3)).arg(id);
            } else {
                text += QStringLiteral("format: 2\nstem: %1第%2题？\n").arg(Text(g, 3)).arg(id);
                for (int l = 0; l < 4; ++l)
                    text += QStringLiteral("%1: %2（%3）\n").arg(QChar(u'A' + l)).arg(Text(g, 1)).arg(l);
                text += QStringLiteral("answer: B\n");
            }
            text += QStringLiteral("explain: %1\n\n").arg(Text(g, 5));
        }
    }
    return text;
}

struct Bank {
    Bank() {
        kvbench::BuildBenchBank(SearchBank(), dir.path(), kPassword);
        dm = std::make_unique<TdmMain>(dir.path());
    }
    QTemporaryDir dir;
    std::unique_ptr<TdmMain> dm;
};

Bank& TheBank() {
    static Bank bank;
    return bank;
}

const QString kQuery = QStringLiteral("距离对向来车150米"); // typed one character at a time

void BM_LoadIndex(benchmark::State& state) {
    Bank& bank = TheBank();
    for (auto _ : state) {
        TSearchIndex index;
        index.Load(bank.dm->adocLocal);
        benchmark::DoNotOptimize(index.Size());
    }
}
BENCHMARK(BM_LoadIndex)->Unit(benchmark::kMillisecond);

void BM_FirstKey(benchmark::State& state) {
    TSearchIndex index;
    index.Load(TheBank().dm->adocLocal);
    index.SetScope(ReadBankQuestionIds(TheBank().dm->adocLocal, TBankScope{1, 1, 1}));
    std::size_t hits = 0;
    for (auto _ : state) {
        index.ClearScope(); // forget the last query: every question is searched
        hits = index.Find(QStringLiteral("车")).size();
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_FirstKey)->Unit(benchmark::kMillisecond);

void BM_TypeQuery(benchmark::State& state) {
    TSearchIndex index;
    index.Load(TheBank().dm->adocLocal);
    std::size_t hits = 0;
    for (auto _ : state) {
        for (int n = 1; n <= kQuery.size(); ++n)
            hits = index.Find(kQuery.left(n)).size();
        index.Find(QString()); // the box emptied: the next query starts afresh
    }
    state.counters["keys"] = static_cast<double>(kQuery.size());
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_TypeQuery)->Unit(benchmark::kMillisecond);

// Through the page: each key runs the search of the selected bank and refills the result list.
void BM_PageTypeQuery(benchmark::State& state) {
    TheBank();
    TMorePracticePage page;
    page.resize(834, 616);
    page.show();
    page.edSearch->setText(QStringLiteral("车")); // the index is built on the first search
    for (auto _ : state) {
        page.edSearch->clear();
        for (int n = 1; n <= kQuery.size(); ++n)
            page.edSearch->setText(kQuery.left(n));
        QCoreApplication::sendPostedEvents();
    }
    state.counters["keys"] = static_cast<double>(kQuery.size());
}
BENCHMARK(BM_PageTypeQuery)->Unit(benchmark::kMillisecond);

void BM_PageFirstKey(benchmark::State& state) {
    TheBank();
    TMorePracticePage page;
    page.resize(834, 616);
    page.show();
    page.edSearch->setText(QStringLiteral("车"));
    for (auto _ : state) {
        page.edSearch->clear();
        page.edSearch->setText(QStringLiteral("车")); // many hits: the list shows its first 200
        QCoreApplication::sendPostedEvents();
    }
}
BENCHMARK(BM_PageFirstKey)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kvbench::UseBenchBank(kPassword);
    RecordingBoxes boxes;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
