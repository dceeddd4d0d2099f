// The surface operations that touch the whole screen: copying a page (every
// dialog saves and restores the board this way) and a framed box over the
// whole screen.
#include "platform/surface.h"

#include <benchmark/benchmark.h>

namespace kelvarin {
namespace {

void BM_CopyPage(benchmark::State& state) {
  Surface surface;
  SetGraphicsMode(surface);
  for (auto _ : state) {
    CopyPage(surface, 0, 1);
    benchmark::DoNotOptimize(surface.pages[1].data());
  }
  state.SetBytesProcessed(state.iterations() * PagePixels);
}
BENCHMARK(BM_CopyPage)->Unit(benchmark::kMicrosecond);

void BM_FramedBoxWholeScreen(benchmark::State& state) {
  Surface surface;
  SetGraphicsMode(surface);
  for (auto _ : state) {
    FramedBox(surface, 2, 3, ScreenWidth - 3, ScreenHeight - 4, 14, 4, 3, 2);
    benchmark::DoNotOptimize(surface.pages[0].data());
  }
  state.SetItemsProcessed(state.iterations() * PagePixels);
}
BENCHMARK(BM_FramedBoxWholeScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvarin

BENCHMARK_MAIN();
