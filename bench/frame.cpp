// What presenting one frame costs: the displayed page through the palette
// into the host's pixels (0x00RRGGBB), with and without the cursor, and the
// whole way into a window by each path when there is a display to open one
// on.
#include "hosts/common/frame.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "hosts/common/scaler.h"
#include "hosts/sdl/sdl_window.h"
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

// One present into a 1280 x 960 window by each path, CPU time of the whole
// process (the graphics library's threads too): the texture's (upload,
// integer nearest-neighbour step, linear step, present) and the window
// surface's (the processor's scaler, only the changed rectangle sent). A
// whole frame changes when a page is shown; a flow step changes a 7 x 6
// block. Skipped without a display.
void Present(benchmark::State& state, PresentPath path, const PixelRect& changed,
             const WindowStart& start = WindowStart{}) {
  GameWindow window;
  std::string error;
  if (!OpenGameWindow(window, start, WindowScale::Sharp, path, error)) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  Surface surface = Striped();
  const MouseDriver mouse = Cursor(false);
  Frame frame;
  RenderFrame(surface, mouse, frame);
  PresentFrame(window, frame, {0, 0, ScreenWidth, ScreenHeight}, true);
  for (auto _ : state) {
    for (int y = changed.y; y < changed.y + changed.h; ++y)
      for (int x = changed.x; x < changed.x + changed.w; ++x)
        surface.pages[0][y * ScreenWidth + x] ^= 1;
    RenderFrameArea(surface, mouse, changed, frame);
    PresentFrame(window, frame, changed, false);
    SDL_PumpEvents();
  }
  CloseGameWindow(window);
}

constexpr PixelRect WholeFrame{0, 0, ScreenWidth, ScreenHeight};
constexpr PixelRect FlowStep{101, 57, 7, 6};

void BM_PresentTexture(benchmark::State& state) {
  Present(state, PresentPath::Texture, WholeFrame);
}
void BM_PresentWindowSurface(benchmark::State& state) {
  Present(state, PresentPath::WindowSurface, state.range(0) ? FlowStep : WholeFrame);
}
// A whole frame into a window of the given size on the processor's path
// (the display must be as large: Xvfb -screen 0 3840x2160x24), and the
// scaler alone at the sharp view of that size.
void BM_PresentWholeFrameAtSize(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Present(state, PresentPath::WindowSurface, WholeFrame, {false, w, h, true, 0, 0});
}
BENCHMARK(BM_PresentWholeFrameAtSize)
    ->ArgNames({"w", "h"})
    ->Args({1280, 960})
    ->Args({3840, 2160})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_ScaleWholeFrame(benchmark::State& state) {
  const ViewRect view = FitView(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const Scaler scaler = SharpScaler(view.w, view.h);
  const Frame frame(PagePixels, 0x123456);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(view.w) * view.h);
  for (auto _ : state) {
    Scale(scaler, frame, {0, 0, view.w, view.h}, out.data(), view.w);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ScaleWholeFrame)
    ->ArgNames({"w", "h"})
    ->Args({1280, 960})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PresentTexture)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentWindowSurface)
    ->ArgName("flowstep")
    ->Arg(0)
    ->Arg(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvarin

BENCHMARK_MAIN();
