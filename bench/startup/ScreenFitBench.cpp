// What the start pays to know whether the window fits the screen: a connection of its own to the
// X server of $DISPLAY, the work area, resources and window manager read (the whole cost on a
// screen where the window fits), and the window manager's frame asked for (only where it may not).
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_screen_fit
#include "ScreenProbe.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

// A desktop always has other clients; without one a server (xvfb-run's) resets at every last
// disconnect, and the next connection waits for that.
void KeepTheServer(benchmark::State& state) {
    static screenfit::TXScreen other;
    if (!other.Connected() || !other.Read(250ms)) state.SkipWithError("no X server answered");
}

void BM_FitWindowToScreen(benchmark::State& state) {
    KeepTheServer(state);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    for (auto _ : state) {
        screenfit::FitWindowToScreen();
        screenfit::EndScreenLook();
    }
}
BENCHMARK(BM_FitWindowToScreen)->Unit(benchmark::kMicrosecond);

void BM_AskTheFrame(benchmark::State& state) {
    KeepTheServer(state);
    for (auto _ : state) {
        screenfit::TXScreen x;
        (void)x.Read(250ms);
        benchmark::DoNotOptimize(x.FrameExtents(150ms));
    }
}
BENCHMARK(BM_AskTheFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
