// The study-material page on the shipped bank: opening topic 3 (twelve sign cells) and turning its
// pages with the files already extracted (pages seen before, and the first turn to a page), and
// opening a 200 kB law page in a rich edit.
#include "Deployment.h"
#include "RichText.h"
#include "uDataModule.h"
#include "uListTiles.h"
#include "uStudyMaterial.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Page {
    QTabWidget pc;
    QWidget* tsList = new QWidget;
    QWidget* tsShowImage = new QWidget;
    TListPage* list = nullptr;
    TMaterialPage* page = nullptr;
    Page() {
        pc.setDocumentMode(true);
        pc.resize(834, 616);
        pc.addTab(tsList, QStringLiteral("列表"));
        pc.addTab(tsShowImage, QStringLiteral("显示图像"));
        pc.tabBar()->hide();
        list = new TListPage(tsList);
        page = new TMaterialPage(tsShowImage, &pc, list);
        pc.show();
    }
};

std::unique_ptr<TdmMain> OpenShippedBank() {
    SetDeploymentForTests(ReadDeploymentSettings(QStringLiteral(KV_DEPLOYMENT)));
    auto dm = std::make_unique<TdmMain>(QStringLiteral(KV_BIN_DIR));
    if (dm->TerminateRequested || !dm->adocLocal.Connected()) return nullptr;
    return dm;
}

void OpenSignTopic(benchmark::State& state) {
    auto dm = OpenShippedBank();
    if (!dm) return state.SkipWithError("no shipped bank");
    Page p;
    p.page->OpenStudyMaterial(3); // extracts the files once
    for (auto _ : state) {
        p.page->OpenStudyMaterial(3);
        benchmark::DoNotOptimize(p.page->ImageCells.data());
    }
    if (p.page->lblPage->text() != QStringLiteral("1/3")) state.SkipWithError("topic 3 did not open");
}
BENCHMARK(OpenSignTopic)->Unit(benchmark::kMillisecond);

void TurnSignPage(benchmark::State& state) {
    auto dm = OpenShippedBank();
    if (!dm) return state.SkipWithError("no shipped bank");
    Page p;
    p.page->OpenStudyMaterial(3);
    p.page->ShowMaterialPage(2);
    p.page->ShowMaterialPage(3);
    int page = 1;
    for (auto _ : state) {
        p.page->ShowMaterialPage(page);
        page = page % 3 + 1;
    }
}
BENCHMARK(TurnSignPage)->Unit(benchmark::kMillisecond);

// The first turn to page 2 of a freshly opened topic: its twelve pictures are decoded.
void FirstTurnSignPage(benchmark::State& state) {
    auto dm = OpenShippedBank();
    if (!dm) return state.SkipWithError("no shipped bank");
    Page p;
    p.page->OpenStudyMaterial(3);
    for (auto _ : state) {
        state.PauseTiming();
        p.page->OpenStudyMaterial(3);
        state.ResumeTiming();
        p.page->ShowMaterialPage(2);
    }
}
BENCHMARK(FirstTurnSignPage)->Unit(benchmark::kMillisecond);

// The first turn to page 2 after the learner has looked at page 1 for a moment (the program idle):
// the pictures of the next page were decoded meanwhile.
void TurnAfterALook(benchmark::State& state) {
    auto dm = OpenShippedBank();
    if (!dm) return state.SkipWithError("no shipped bank");
    Page p;
    p.page->OpenStudyMaterial(3);
    for (auto _ : state) {
        state.PauseTiming();
        p.page->OpenStudyMaterial(3);
        for (int i = 0; i < 40; ++i)
            QCoreApplication::processEvents();
        state.ResumeTiming();
        p.page->ShowMaterialPage(2);
    }
}
BENCHMARK(TurnAfterALook)->Unit(benchmark::kMillisecond);

void OpenLawPage200k(benchmark::State& state) {
    QFile source(QStringLiteral(KV_LAW_PAGE));
    if (!source.open(QIODevice::ReadOnly)) return state.SkipWithError("no law page");
    const QByteArray page = source.readAll();
    // The body of the shipped page repeated up to 200 kB, inside one document.
    const qsizetype open = page.indexOf("\\par");
    const qsizetype close = page.lastIndexOf('}');
    if (open < 0 || close <= open) return state.SkipWithError("unexpected law page");
    QByteArray big = page.left(open);
    while (big.size() < 200 * 1024)
        big += page.mid(open, close - open);
    big += '}';
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("law200k.rtf"));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(big);
    out.close();
    QTextEdit edit;
    edit.resize(834, 616);
    edit.show();
    for (auto _ : state) {
        LoadRichEditFile(&edit, path);
        QCoreApplication::processEvents(); // laid out and painted
    }
    state.counters["bytes"] = static_cast<double>(big.size());
}
BENCHMARK(OpenLawPage200k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir tmp;
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
