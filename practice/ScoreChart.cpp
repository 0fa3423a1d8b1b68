#include "ScoreChart.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace {

CreateScoreChartFn g_testFactory = nullptr;

// Loaded once and kept for the run: the chart's widgets live on in their parents.
CreateScoreChartFn LoadChartLibrary() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return nullptr;
    const std::filesystem::path dir = exe.parent_path();
    for (const std::filesystem::path& candidate :
         {dir / kChartLibraryName, dir.parent_path() / "bin" / kChartLibraryName}) {
        void* lib = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) continue;
        if (void* create = dlsym(lib, kCreateScoreChartSymbol))
            return reinterpret_cast<CreateScoreChartFn>(create);
        dlclose(lib);
    }
    return nullptr;
}

} // namespace

std::unique_ptr<IScoreChart> MakeScoreChart(QWidget* parent) {
    if (g_testFactory) return std::unique_ptr<IScoreChart>(g_testFactory(parent));
    static const CreateScoreChartFn create = LoadChartLibrary();
    if (!create) return nullptr;
    return std::unique_ptr<IScoreChart>(create(parent));
}

void SetScoreChartFactoryForTests(CreateScoreChartFn factory) {
    g_testFactory = factory;
}
