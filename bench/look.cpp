// How long one look at the input takes in a window, and what it costs the
// whole process: a look is one millisecond of virtual time, which the window
// grants at the pace of real time, so the game's polls, and with them the
// water after the space bar, run at about 1000 a second. Still: nothing
// changes, so nothing is presented. Changing: the picture changes at every
// look, so a frame is presented once a display frame. Skipped without a
// display.
#include <benchmark/benchmark.h>

#include "hosts/sdl/sdl_device.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "platform/surface.h"

namespace kelvarin {
namespace {

// One window for the whole program, as the game has.
Machine& WindowMachine() {
  static SdlDevice device(WindowStart{});
  static Machine pc(device);
  return pc;
}

void BM_LookAtInput(benchmark::State& state) {
  const bool changing = state.range(0) != 0;
  Machine& pc = WindowMachine();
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
BENCHMARK(BM_LookAtInput)
    ->ArgName("changing")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace kelvarin

BENCHMARK_MAIN();
