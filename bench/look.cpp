// How long one look at the input takes in a window: the game's polls, and
// with them the water after the space bar, should run at about 1000 a
// second. Still: nothing changes, so nothing is presented. Changing: the
// picture changes at every look, so a frame is presented at the display's
// rate in between. Skipped without a display.
#include <benchmark/benchmark.h>

#include "devices/sdl/sdl_device.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "platform/surface.h"

namespace kelvarin {
namespace {

void BM_LookAtInput(benchmark::State& state) {
  const bool changing = state.range(0) != 0;
  SdlDevice device(WindowStart{});
  Machine pc(device);
  SetGraphicsMode(pc.surface);
  try {
    LookAtInput(pc);  // opens the window
  } catch (const ProgramEnd& end) {
    state.SkipWithError(end.message.c_str());
    return;
  }
  for (auto _ : state) {
    if (changing) SetPixel(pc.surface, 0, 0, GetPixel(pc.surface, 0, 0) ^ 1);
    LookAtInput(pc);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookAtInput)->ArgName("changing")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2);

}  // namespace
}  // namespace kelvarin

BENCHMARK_MAIN();
