// The window's two ways to the screen show the same sharp 4:3 picture: the
// processor's scaler into the window surface, and the renderer's texture
// scaled by the graphics library.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <thread>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "hosts/common/frame.h"
#include "hosts/sdl/sdl_window.h"
#include "support/game_process.h"
#include "support/x_display.h"

namespace kelvarin::testing {
namespace {

// Stripes of every attribute, one to three pixels wide and high, so that
// every edge of the picture is mixed by the linear step somewhere.
Frame Stripes() {
  Surface surface;
  SetGraphicsMode(surface);
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      surface.pages[0][y * ScreenWidth + x] = (x / 3 + y / 2 + x * y % 5) % 16;
  MouseDriver mouse;
  Frame frame;
  RenderFrame(surface, mouse, frame);
  return frame;
}

// More than the sixteen colours: their mixes at the edges too.
bool Drawn(const std::vector<std::uint32_t>& pixels) {
  return std::set<std::uint32_t>(pixels.begin(), pixels.end()).size() > 16;
}

std::vector<std::uint32_t> Shown(const std::string& display, PresentPath path, int& width,
                                 int& height) {
  GameWindow window;
  std::string error;
  if (!OpenGameWindow(window, WindowStart{}, WindowScale::Sharp, path, error)) {
    ADD_FAILURE() << error;
    return {};
  }
  const Frame frame = Stripes();
  const auto shown = WaitForWindow(display, "Kelvarin", std::chrono::seconds(5));
  // Presented until two reads agree on a drawn picture: the window may map,
  // and the picture reach the server, a while after the first presents.
  std::vector<std::uint32_t> pixels, before;
  for (int i = 0; shown && i < 40 && (pixels != before || !Drawn(pixels)); ++i) {
    SDL_PumpEvents();
    PresentFrame(window, frame, {0, 0, ScreenWidth, ScreenHeight}, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    before = std::exchange(pixels, WindowPixels(display, shown->id));
  }
  if (shown) {
    const ShownWindow now = WindowNow(display, shown->id);
    width = now.width;
    height = now.height;
  }
  CloseGameWindow(window);
  return pixels;
}

int LargestChannelGap(std::uint32_t a, std::uint32_t b) {
  int gap = 0;
  for (int shift : {0, 8, 16})
    gap = std::max(gap, std::abs(int(a >> shift & 255) - int(b >> shift & 255)));
  return gap;
}

TEST(PresentPathsTest, ShowTheSameSharpPicture) {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "needs Xvfb (scripts/setup)";
  PrivateDisplay display;
  ASSERT_TRUE(display.Running());
  setenv("DISPLAY", display.Name().c_str(), 1);
  int surfaceW = 0, surfaceH = 0, textureW = 0, textureH = 0;
  std::vector<std::uint32_t> surface, texture;
  {
#if defined(__SANITIZE_ADDRESS__)
    // D-Bus and the software GL driver that SDL's video loads keep a few
    // allocations of their own until the process ends.
    const __lsan::ScopedDisabler graphicsLibraries;
#endif
    surface = Shown(display.Name(), PresentPath::WindowSurface, surfaceW, surfaceH);
    texture = Shown(display.Name(), PresentPath::Texture, textureW, textureH);
    SDL_Quit();
  }
  ASSERT_EQ(surfaceW, 1280);
  ASSERT_EQ(surfaceH, 960);
  ASSERT_EQ(textureW, surfaceW);
  ASSERT_EQ(textureH, surfaceH);
  ASSERT_EQ(surface.size(), texture.size());
  EXPECT_TRUE(Drawn(surface));
  // The two linear steps round their weights apart by a level or two.
  int worst = 0, apart = 0;
  for (std::size_t i = 0; i < surface.size(); ++i) {
    const int gap = LargestChannelGap(surface[i], texture[i]);
    worst = std::max(worst, gap);
    apart += gap > 2;
  }
  EXPECT_EQ(apart, 0) << "the largest gap of a channel: " << worst;
}

}  // namespace
}  // namespace kelvarin::testing
