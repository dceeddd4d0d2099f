// What presenting one frame costs: the displayed page through the palette
// into the host's pixels (0x00RRGGBB, the window texture's format), with
// and without the cursor, and the whole way into a window when there is a
// display to open one on.
#include <benchmark/benchmark.h>

#include <string>

#include "devices/common/frame.h"
#include "devices/sdl/sdl_window.h"
#include "platform/input.h"
#include "platform/surface.h"

namespace kelvarin {
namespace {

// A page of every attribute, so that no palette entry is left out.
Surface Striped() {
  Surface surface;
  SetGraphicsMode(surface);
  for (int i = 0; i < PagePixels; ++i) surface.pages[0][i] = static_cast<std::uint8_t>(i % 16);
  return surface;
}

MouseDriver Cursor(bool visible) {
  MouseDriver mouse;
  mouse.present = true;
  mouse.hideCount = visible ? 0 : 1;
  return mouse;
}

void BM_RenderFrame(benchmark::State& state) {
  const Surface surface = Striped();
  const MouseDriver mouse = Cursor(state.range(0) != 0);
  Frame frame;
  for (auto _ : state) {
    RenderFrame(surface, mouse, frame);
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetItemsProcessed(state.iterations() * PagePixels);
}
BENCHMARK(BM_RenderFrame)->ArgName("cursor")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// RenderFrame and the upload, nearest-neighbour and linear steps and the
// present; skipped without a display.
void BM_PresentToWindow(benchmark::State& state) {
  GameWindow window;
  std::string error;
  if (!OpenGameWindow(window, false, WindowScale::Sharp, PresentPath::Texture, error)) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  const Surface surface = Striped();
  const MouseDriver mouse = Cursor(true);
  Frame frame;
  for (auto _ : state) {
    RenderFrame(surface, mouse, frame);
    PresentFrame(window, frame, {0, 0, ScreenWidth, ScreenHeight}, true);
    SDL_PumpEvents();
  }
  CloseGameWindow(window);
}
BENCHMARK(BM_PresentToWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvarin

BENCHMARK_MAIN();
