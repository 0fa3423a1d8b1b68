// Repeated pack requests for a file that is already extracted, and decoding the dashboard picture.
#include "ImageDecode.h"
#include "PackApi.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Counted {
    std::vector<std::int32_t> block;
    explicit Counted(const std::string& s) : block(2 + (s.size() + 4) / 4, 0) {
        block[0] = -1;
        block[1] = static_cast<std::int32_t>(s.size());
        std::memcpy(block.data() + 2, s.data(), s.size());
    }
    const char* p() const { return reinterpret_cast<const char*>(block.data() + 2); }
};

void RepeatedRequest(benchmark::State& state) {
    Counted name("DASHDIAGRAM1"), ext("jpg");
    unsigned char result[256];
    LoadDashDiagramPack(result, name.p(), ext.p()); // extracts once
    const std::string path(reinterpret_cast<char*>(result + 1), result[0]);
    struct stat before {};
    stat(path.c_str(), &before);
    for (auto _ : state) {
        LoadDashDiagramPack(result, name.p(), ext.p());
        benchmark::DoNotOptimize(result[0]);
    }
    struct stat after {};
    stat(path.c_str(), &after);
    // The file is never rewritten by the repeated requests.
    if (path.empty() || after.st_mtim.tv_nsec != before.st_mtim.tv_nsec || after.st_ino != before.st_ino)
        state.SkipWithError("the cached file was rewritten");
}
BENCHMARK(RepeatedRequest);

void DecodeDashboard(benchmark::State& state) {
    QImage img;
    for (auto _ : state) {
        if (!LoadJpegBitmap(img, KV_DASH_SOURCE)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["pixels"] = img.width() * img.height();
}
BENCHMARK(DecodeDashboard)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
