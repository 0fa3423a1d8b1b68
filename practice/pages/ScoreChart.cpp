#include "ScoreChart.h"

#include "ProgramModule.h"

namespace {

CreateScoreChartFn g_testFactory = nullptr;

} // namespace

std::unique_ptr<IScoreChart> MakeScoreChart(QWidget* parent) {
    if (g_testFactory) return std::unique_ptr<IScoreChart>(g_testFactory(parent));
    static const auto create =
        reinterpret_cast<CreateScoreChartFn>(ProgramModuleSymbol(kChartLibraryName, kCreateScoreChartSymbol));
    if (!create) return nullptr;
    return std::unique_ptr<IScoreChart>(create(parent));
}

void SetScoreChartFactoryForTests(CreateScoreChartFn factory) {
    g_testFactory = factory;
}
