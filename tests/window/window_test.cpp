// The game in a real window on a private X server: it opens at twice the
// logical size, F12 saves what the player sees, Alt+Enter asks for
// fullscreen and back, closing the window ends the program with code 0, and the
// missing-files message comes in a message box instead of a window.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "support/game_process.h"
#include "support/png_reader.h"
#include "support/shot_pixels.h"
#include "support/x_display.h"
#include "window_fixture.h"

namespace kelvarin::testing {
namespace {

using namespace std::chrono_literals;

using Picture = RgbImage;

// A screenshot read back; empty when it is no whole PNG.
Picture ReadPicture(const std::filesystem::path& file) {
  Picture picture;
  return ReadPng(FileBytes(file), picture) ? picture : Picture{};
}

std::size_t Colours(const Picture& picture) {
  return std::set<std::uint32_t>(picture.pixels.begin(), picture.pixels.end()).size();
}

class WindowTest : public WindowFixture {
 protected:
  const std::string& Display() const { return display_->Name(); }
  void Start(bool withResources, const std::vector<std::string>& options = {}) {
    if (withResources && !std::filesystem::exists(folder_.Path() / "KELVARIN.OV0"))
      CopyResources(folder_.Path());
    pid_ = StartGame(folder_.Path(), Display(), options);
  }
  ShownWindow AwaitWindow() {
    const auto window = WaitForWindow(Display(), "Kelvarin", 20s);
    EXPECT_TRUE(window) << "no window; " << Output();
    return window.value_or(ShownWindow{});
  }
  int Exit(std::chrono::milliseconds timeout = 5s) {
    return WaitForExit(std::exchange(pid_, -1), timeout);
  }
  std::string Output() const {
    return "the game said: " + FileBytes(folder_.Path() / "output.txt");
  }
  bool Appears(const char* name, std::chrono::milliseconds timeout) const {
    return AwaitWholePng(folder_.Path() / name, timeout);
  }
  // Presses F12 until a screenshot shows more than the blank screen of the
  // first moments.
  Picture ScreenshotOfTheGame(const ShownWindow& window, const char* name) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      std::filesystem::remove(folder_.Path() / name);
      EXPECT_TRUE(PressKeys(Display(), window.id, "F12"));
      if (!Appears(name, 5s)) continue;
      Picture picture = ReadPicture(folder_.Path() / name);
      if (Colours(picture) > 4) return picture;
      std::this_thread::sleep_for(500ms);
    }
    return {};
  }

  TempFolder folder_;
};

// The tests that need the game to get past its resource check.
class GameWindowTest : public WindowTest {};

TEST_F(GameWindowTest, OpensAtTwiceTheLogicalSizeAndClosingItEndsTheProgram) {
  Start(true);
  const ShownWindow window = AwaitWindow();
  EXPECT_EQ(window.width, 1280);
  EXPECT_EQ(window.height, 960);
  AskToClose(Display(), window.id);
  EXPECT_EQ(Exit(), 0) << Output();
}

// The window's icon (_NET_WM_ICON: width, height, then 0xAARRGGBB pixels)
// is the installed 64 x 64 icon, pixel for pixel.
TEST_F(GameWindowTest, ShowsTheInstalledIcon) {
  Start(true);
  const ShownWindow window = AwaitWindow();
  const std::vector<unsigned long> values = WindowIcon(Display(), window.id);
  const Picture icon =
      ReadPicture(std::filesystem::path(KELVARIN_ICON_DIR) / "hicolor/64x64/apps/kelvarin.png");
  ASSERT_EQ(icon.width, 64);
  ASSERT_EQ(values.size(), 2 + icon.pixels.size());
  EXPECT_EQ(values[0], 64u);
  EXPECT_EQ(values[1], 64u);
  for (std::size_t i = 0; i < icon.pixels.size(); ++i)
    ASSERT_EQ(values[2 + i] & 0xffffff, icon.pixels[i]) << "pixel " << i;
  AskToClose(Display(), window.id);
  EXPECT_EQ(Exit(), 0) << Output();
}

TEST_F(GameWindowTest, TheFullscreenOptionAsksForFullscreenAsTheWindowShows) {
  WindowManagerSeat manager(Display());
  Start(true, {"--fullscreen"});
  EXPECT_EQ(manager.NextFullscreenRequest(20s), WindowManagerSeat::Fullscreen::Enter);
  const ShownWindow window = AwaitWindow();
  AskToClose(Display(), window.id);
  EXPECT_EQ(Exit(), 0) << Output();
}

// The shot is the 4:3 picture at the window's size, and the title names it
// for two seconds.
TEST_F(GameWindowTest, F12SavesWhatThePlayerSeesUnderTheNextFreeNumber) {
  Start(true);
  const ShownWindow window = AwaitWindow();
  const Picture first = ScreenshotOfTheGame(window, "kelvarin-001.png");
  EXPECT_EQ(first.width, 1280);
  EXPECT_EQ(first.height, 960);
  EXPECT_GT(Colours(first), 4u);
  EXPECT_EQ(ScreenPixelsOfShot(first.pixels, first.width, first.height).size(), 640u * 350u);
  ASSERT_TRUE(PressKeys(Display(), window.id, "F12"));
  EXPECT_TRUE(Appears("kelvarin-002.png", 5s));
  EXPECT_TRUE(WaitForWindow(Display(), "Saved kelvarin-002.png", 2s));
  EXPECT_TRUE(WaitForWindow(Display(), "Kelvarin", 5s)) << "the title comes back";
  AskToClose(Display(), window.id);
  EXPECT_EQ(Exit(), 0) << Output();
}

// The presents the game logged (KELVARIN_PRESENT_LOG): the screen rectangle
// each sent to the display, after the wall clock and the virtual time.
std::vector<std::array<int, 4>> Presents(const std::filesystem::path& log) {
  std::vector<std::array<int, 4>> presents;
  std::istringstream lines(FileBytes(log));
  long long wall = 0, now = 0;
  std::array<int, 4> r{};
  while (lines >> wall >> now >> r[0] >> r[1] >> r[2] >> r[3]) presents.push_back(r);
  return presents;
}

void MovePointer(const std::string& display, unsigned long id, int x, int y) {
  const std::string command = "DISPLAY=" + display + " xdotool mousemove --window " +
                              std::to_string(id) + " " + std::to_string(x) + " " +
                              std::to_string(y);
  EXPECT_EQ(std::system(command.c_str()), 0);
}

// At the level-start prompt the cursor is hidden: a moving pointer changes
// nothing the player sees. In the level the cursor is drawn, and each of
// its moves is presented where it went.
TEST_F(GameWindowTest, PresentsOnlyWhatThePlayerSeesChange) {
  const std::filesystem::path log = folder_.Path() / "presents.txt";
  setenv("KELVARIN_PRESENT_LOG", log.c_str(), 1);
  Start(true);
  unsetenv("KELVARIN_PRESENT_LOG");
  const ShownWindow window = AwaitWindow();
  // The title (about two seconds), then the prompt: the picture settles
  // once it stands.
  std::size_t settled = 0;
  for (int quiet = 0, waited = 0; quiet < 30 && waited < 300; ++waited) {
    std::this_thread::sleep_for(100ms);
    const std::size_t count = Presents(log).size();
    quiet = count == settled ? quiet + 1 : 0;
    settled = count;
  }
  ASSERT_GT(settled, 0u);
  for (int i = 0; i < 30; ++i) {
    MovePointer(Display(), window.id, 300 + 20 * i, 300 + 10 * i);
    std::this_thread::sleep_for(20ms);
  }
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Presents(log).size(), settled) << "the pointer moved with the cursor hidden\n"
                                           << FileBytes(log);

  ASSERT_TRUE(PressKeys(Display(), window.id, "Return"));
  std::this_thread::sleep_for(1500ms);
  // Window (640, 480) is screen pixel (320, 175), over the board.
  MovePointer(Display(), window.id, 640, 480);
  std::this_thread::sleep_for(500ms);
  const auto presents = Presents(log);
  const bool shown = std::any_of(presents.begin() + settled, presents.end(), [](const auto& r) {
    return r[0] <= 320 && 320 < r[0] + r[2] && r[1] <= 175 && 175 < r[1] + r[3];
  });
  EXPECT_TRUE(shown) << "no present covered the cursor's new place";
  AskToClose(Display(), window.id);
  EXPECT_EQ(Exit(), 0) << Output();
}

TEST_F(GameWindowTest, AltEnterAsksForDesktopFullscreenAndBack) {
  Start(true);
  const ShownWindow window = AwaitWindow();
  WindowManagerSeat manager(Display());
  using Fullscreen = WindowManagerSeat::Fullscreen;
  ASSERT_TRUE(PressKeys(Display(), window.id, "alt+Return"));
  EXPECT_EQ(manager.NextFullscreenRequest(3s), Fullscreen::Enter);
  ASSERT_TRUE(PressKeys(Display(), window.id, "alt+Return"));
  EXPECT_EQ(manager.NextFullscreenRequest(3s), Fullscreen::Leave);
  AskToClose(Display(), window.id);
  EXPECT_EQ(Exit(), 0) << Output();
}

// With no window manager to give it full screen, Alt+Enter makes the window
// itself fill the screen, showing all of it, and takes it back to its
// size; ended in full screen, the settings keep the window's own size.
TEST_F(GameWindowTest, WithoutAWindowManagerFullScreenFillsTheScreen) {
  Start(true);
  const ShownWindow window = AwaitWindow();
  ASSERT_TRUE(PressKeys(Display(), window.id, "alt+Return"));
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (WindowNow(Display(), window.id).width != 1280 ||
         WindowNow(Display(), window.id).height != 1024) {
    ASSERT_LT(std::chrono::steady_clock::now(), end) << "the window fills the screen";
    std::this_thread::sleep_for(50ms);
  }
  const ScreenPlace place = PlaceOnScreen(Display(), window.id);
  EXPECT_EQ(place.x, 0);
  EXPECT_EQ(place.y, 0);
  // The 4:3 picture's rows from top to bottom: 1280 x 960, 32 black rows
  // above and below.
  std::vector<std::uint32_t> shown;
  for (int attempt = 0; attempt < 50; ++attempt) {
    std::this_thread::sleep_for(100ms);
    shown = WindowPixels(Display(), window.id);
    if (shown.size() == 1280u * 1024u && shown[500 * 1280 + 640] != 0) break;
  }
  ASSERT_EQ(shown.size(), 1280u * 1024u);
  EXPECT_EQ(shown[10 * 1280 + 640], 0u) << "the bar above";
  const std::set<std::uint32_t> inside(shown.begin() + 40 * 1280, shown.begin() + 980 * 1280);
  EXPECT_GT(inside.size(), 4u) << "the picture in the whole window";
  AskToClose(Display(), window.id);
  EXPECT_EQ(Exit(), 0) << Output();
  const std::string settings = FileBytes(folder_.Path() / "config/kelvarin/kelvarin.ini");
  EXPECT_NE(settings.find("fullscreen=1\nwidth=1280\nheight=960\n"), std::string::npos) << settings;
}

// The window's settings, kept in the folder's config/kelvarin/kelvarin.ini.
class SettingsWindowTest : public WindowTest {
 protected:
  std::filesystem::path SettingsFile() const {
    return folder_.Path() / "config/kelvarin/kelvarin.ini";
  }
  void WriteSettings(const std::string& text) const {
    std::filesystem::create_directories(SettingsFile().parent_path());
    std::ofstream(SettingsFile(), std::ios::binary) << text;
  }
  // Once the server has the new size, the game hears of it before it hears
  // of anything sent to the window after, as the server keeps their order.
  void Resize(const ShownWindow& window, int w, int h) const {
    const std::string command = "DISPLAY=" + Display() + " xdotool windowsize " +
                                std::to_string(window.id) + " " + std::to_string(w) + " " +
                                std::to_string(h);
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (WindowNow(Display(), window.id).width != w && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(50ms);
  }
};

TEST_F(SettingsWindowTest, TheSizeAtTheEndIsTheSizeAtTheNextStart) {
  Start(true);
  Resize(AwaitWindow(), 900, 700);
  AskToClose(Display(), WaitForWindow(Display(), "Kelvarin", 1s).value_or(ShownWindow{}).id);
  ASSERT_EQ(Exit(), 0) << Output();
  const std::string settings = FileBytes(SettingsFile());
  EXPECT_NE(settings.find("width=900\nheight=700\n"), std::string::npos) << settings;

  Start(true);
  const ShownWindow window = AwaitWindow();
  EXPECT_EQ(window.width, 900);
  EXPECT_EQ(window.height, 700);
  AskToClose(Display(), window.id);
  EXPECT_EQ(Exit(), 0) << Output();
}

// Under a window manager that draws a frame: started and closed five times,
// the window opens where it was, to the pixel; a remembered place off the
// screen (a display that has gone) opens on it, and a size larger than the
// screen fits it.
TEST_F(SettingsWindowTest, ThePlaceStaysAndAPlaceOffTheScreenComesBackOnIt) {
  if (!OnPath("openbox")) GTEST_SKIP() << "needs openbox (scripts/setup)";
  const WindowManager manager(Display());
  ASSERT_TRUE(manager.Running());
  WriteSettings("width=900\nheight=700\nx=100\ny=80\n");
  std::vector<std::pair<int, int>> places;
  for (int run = 0; run < 5; ++run) {
    Start(true);
    const ShownWindow window = AwaitWindow();
    std::this_thread::sleep_for(300ms);  // the frame drawn round it
    const ScreenPlace place = PlaceOnScreen(Display(), window.id);
    places.emplace_back(place.x, place.y);
    AskToClose(Display(), window.id);
    ASSERT_EQ(Exit(), 0) << Output();
  }
  for (const auto& place : places) EXPECT_EQ(place, places[0]) << "run after run";
  EXPECT_GE(places[0].first, 100);
  EXPECT_GE(places[0].second, 80);
  EXPECT_NE(FileBytes(SettingsFile()).find("x=100\ny=80\n"), std::string::npos)
      << FileBytes(SettingsFile());

  for (const char* far :
       {"width=900\nheight=700\nx=9000\ny=9000\n", "width=16384\nheight=16384\nx=-5000\ny=0\n"}) {
    SCOPED_TRACE(far);
    WriteSettings(far);
    Start(true);
    const ShownWindow window = AwaitWindow();
    std::this_thread::sleep_for(300ms);
    const ScreenPlace place = PlaceOnScreen(Display(), window.id);
    EXPECT_GE(place.x, 0);
    EXPECT_GE(place.y, 0);
    EXPECT_LE(place.x + window.width, 1280);
    EXPECT_LE(place.y + window.height, 1024);
    AskToClose(Display(), window.id);
    ASSERT_EQ(Exit(), 0) << Output();
    const std::string settings = FileBytes(SettingsFile());
    EXPECT_EQ(settings.find("16384"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("9000"), std::string::npos) << settings;
  }
}

TEST_F(SettingsWindowTest, ARememberedFullScreenIsAskedForAndWindowedOverridesIt) {
  using Fullscreen = WindowManagerSeat::Fullscreen;
  for (const bool windowed : {false, true}) {
    WriteSettings("fullscreen=1\nwidth=800\nheight=600\n");
    WindowManagerSeat manager(Display());
    Start(true, windowed ? std::vector<std::string>{"--windowed"} : std::vector<std::string>{});
    EXPECT_EQ(manager.NextFullscreenRequest(windowed ? 5s : 20s),
              windowed ? Fullscreen::NotAsked : Fullscreen::Enter)
        << (windowed ? "--windowed" : "remembered");
    const ShownWindow window = AwaitWindow();
    if (windowed) {
      EXPECT_EQ(window.width, 800);
      EXPECT_EQ(window.height, 600);
    }
    AskToClose(Display(), window.id);
    EXPECT_EQ(Exit(), 0) << Output();
  }
}

TEST_F(SettingsWindowTest, AGarbledFileIsIgnoredWithALineAndWrittenAnewAtTheEnd) {
  WriteSettings("width=800\nheight=banana\n");
  Start(true);
  const ShownWindow window = AwaitWindow();
  EXPECT_EQ(window.width, 1280);
  EXPECT_EQ(window.height, 960);
  AskToClose(Display(), window.id);
  EXPECT_EQ(Exit(), 0) << Output();
  EXPECT_NE(Output().find("ignoring the settings"), std::string::npos) << Output();
  EXPECT_NE(FileBytes(SettingsFile()).find("width=1280\nheight=960\n"), std::string::npos);
}

// --scale integer at three window sizes on a large screen: the picture is
// the pair of factors closest to 4:3 that fits, every screen pixel one
// block of that size, black borders around. The scale came from the
// command line, so the settings keep theirs.
TEST_F(SettingsWindowTest, IntegerScalingShowsEveryScreenPixelAsOneBlockOfTheFactors) {
  const PrivateDisplay large("2048x1536x24");
  ASSERT_TRUE(large.Running());
  struct SizeCase {
    int w, h, fx, fy;
  };
  for (const SizeCase c :
       {SizeCase{1280, 800, 2, 2}, SizeCase{1300, 1100, 2, 3}, SizeCase{2000, 1450, 3, 4}}) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    WriteSettings("width=" + std::to_string(c.w) + "\nheight=" + std::to_string(c.h) + "\n");
    if (!std::filesystem::exists(folder_.Path() / "KELVARIN.OV0")) CopyResources(folder_.Path());
    pid_ = StartGame(folder_.Path(), large.Name(), {"--scale", "integer"});
    const auto window = WaitForWindow(large.Name(), "Kelvarin", 20s);
    ASSERT_TRUE(window) << Output();
    ASSERT_EQ(window->width, c.w);
    ASSERT_EQ(window->height, c.h);
    const int viewW = 640 * c.fx, viewH = 350 * c.fy;
    const int left = (c.w - viewW) / 2, top = (c.h - viewH) / 2;
    // The title's first frames are blank; the game's screen has colours.
    std::vector<std::uint32_t> shown;
    Picture screen{640, 350, {}};
    for (int attempt = 0; attempt < 100 && Colours(screen) <= 4; ++attempt) {
      std::this_thread::sleep_for(100ms);
      shown = WindowPixels(large.Name(), window->id);
      ASSERT_EQ(shown.size(), static_cast<std::size_t>(c.w) * c.h);
      screen.pixels.clear();
      for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x)
          screen.pixels.push_back(shown[(top + y * c.fy) * c.w + left + x * c.fx]);
    }
    EXPECT_GT(Colours(screen), 4u) << "the game's screen, not a blank one";
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const bool inside = x >= left && x < left + viewW && y >= top && y < top + viewH;
        // The block's top-left pixel: what the screen pixel is.
        const std::uint32_t block =
            inside ? shown[(top + (y - top) / c.fy * c.fy) * c.w + left + (x - left) / c.fx * c.fx]
                   : 0;
        ASSERT_EQ(shown[y * c.w + x], block) << "at " << x << "," << y;
      }
    AskToClose(large.Name(), window->id);
    EXPECT_EQ(Exit(), 0) << Output();
    EXPECT_NE(FileBytes(SettingsFile()).find("scale=sharp\n"), std::string::npos)
        << "the command line's scale is for its run";
  }
}

TEST_F(WindowTest, MissingFilesComeInAMessageBoxAndItsButtonEndsTheProgram) {
  Start(false);
  const ShownWindow box = AwaitWindow();
  EXPECT_LT(box.width, 1280) << "a message box, not the game's window";
  EXPECT_LT(box.height, 960);
  EXPECT_NE(FileBytes(folder_.Path() / "output.txt").find("NEEDS FILES"), std::string::npos);
  ASSERT_TRUE(PressKeys(Display(), box.id, "Return"));
  EXPECT_EQ(Exit(), 1) << Output();
}

TEST_F(WindowTest, SigtermEndsTheMessageBoxAtOnce) {
  Start(false);
  AwaitWindow();
  ASSERT_GT(pid_, 0);
  kill(pid_, SIGTERM);
  EXPECT_EQ(Exit(1s), 0) << Output();
}

}  // namespace
}  // namespace kelvarin::testing
