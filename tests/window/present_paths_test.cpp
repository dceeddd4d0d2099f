// The window's two ways to the screen each show the sharp 4:3 picture the
// processor's scaler makes: the window surface, which the scaler fills,
// and the renderer's texture scaled by the graphics library. Each way is a
// test of its own, so that each process opens the display once.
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
#include "hosts/common/scaler.h"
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
    ADD_FAILURE() << error << "; the display " << (DisplayAnswers(display) ? "answers" : "is gone");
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

constexpr int WindowW = 1280, WindowH = 960;

// What the processor's sharp scaler makes of the stripes for the window.
std::vector<std::uint32_t> Scaled() {
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(WindowW) * WindowH);
  Scale(SharpScaler(WindowW, WindowH), Stripes(), {0, 0, WindowW, WindowH}, picture.data(),
        WindowW);
  return picture;
}

struct PathCase {
  const char* name;
  PresentPath path;
  int gap;  // the largest a channel may differ from the scaler's
};
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class PresentPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PresentPathTest, ShowsTheSharpPictureOfTheScaler) {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "needs Xvfb (scripts/setup)";
  const PathCase& c = GetParam();
  PrivateDisplay display;
  ASSERT_TRUE(display.Running());
  setenv("DISPLAY", display.Name().c_str(), 1);
  int width = 0, height = 0;
  std::vector<std::uint32_t> shown;
  {
#if defined(__SANITIZE_ADDRESS__)
    // D-Bus and the software GL driver that SDL's video loads keep a few
    // allocations of their own until the process ends.
    const __lsan::ScopedDisabler graphicsLibraries;
#endif
    shown = Shown(display.Name(), c.path, width, height);
    SDL_Quit();
  }
  ASSERT_EQ(width, WindowW);
  ASSERT_EQ(height, WindowH);
  const std::vector<std::uint32_t> scaled = Scaled();
  ASSERT_EQ(shown.size(), scaled.size());
  int worst = 0, apart = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const int gap = LargestChannelGap(shown[i], scaled[i]);
    worst = std::max(worst, gap);
    apart += gap > c.gap;
  }
  EXPECT_EQ(apart, 0) << "the largest gap of a channel: " << worst;
}

// The graphics library's linear step rounds its weights apart from the
// scaler's by a level or two.
INSTANTIATE_TEST_SUITE_P(Paths, PresentPathTest,
                         ::testing::Values(PathCase{"WindowSurface", PresentPath::WindowSurface, 0},
                                           PathCase{"Texture", PresentPath::Texture, 2}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace kelvarin::testing
