// kelvarin.exe in a window under wine, on a private X server: the title
// picture appears as the native harness draws it, a click starts level 1,
// F12 writes its PNG, and closing the window ends the program with code 0
// and a whole score file. Skipped where the machine has no Xvfb or xdotool.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "score_table.h"
#include "scores/score_file.h"
#include "support/files.h"
#include "support/game_process.h"
#include "support/harness_client.h"
#include "support/png_reader.h"
#include "support/process.h"
#include "support/shot_pixels.h"
#include "support/x_display.h"

namespace kelvarin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool Within(std::chrono::milliseconds timeout, const std::function<bool()>& done) {
  for (const auto end = std::chrono::steady_clock::now() + timeout;
       std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(20ms))
    if (done()) return true;
  return done();
}

// The title as the native harness shows it, 640 x 350, 0xRRGGBB.
std::vector<std::uint32_t> NativeTitle() {
  HarnessClient native;
  native.Run(500);
  EXPECT_EQ(native.Send("shot title.png"), "ok");
  RgbImage title;
  EXPECT_TRUE(ReadPng(native.ReadFile("title.png"), title));
  return title.pixels;
}

// The game under wine as the window tests start the native one, in
// folder, with a wine of its own: a copy of the test run's prefix, whose
// desktop has the display to show windows on, where the prefix's own has
// none.
pid_t StartUnderWine(const fs::path& folder, const std::string& display) {
  const char* prefix = std::getenv("WINEPREFIX");
  fs::copy(prefix ? prefix : KELVARIN_WINE_PREFIX, folder / "prefix",
           fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  ProcessStart start = WindowGameStart(folder, display);
  start.program = KELVARIN_WINE_GAME;
  start.environment.emplace_back("WINEPREFIX", (folder / "prefix").string());
  return StartProcess(start);
}

// The game under wine in a folder of its own with the resource files, on
// a private X server, its window shown; at the end its wine server is
// stopped and the folder removed.
class WineWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
      GTEST_SKIP() << "needs Xvfb and xdotool (scripts/setup)";
    // Room for the window at twice the screen with the frame wine draws
    // round it.
    display_ = std::make_unique<PrivateDisplay>("1600x1200x24");
    ASSERT_TRUE(display_->Running());
    CopyResources(folder_);
    pid_ = StartUnderWine(folder_, display_->Name());
    ASSERT_GT(pid_, 0);
    const std::optional<ShownWindow> shown = WaitForWindow(display_->Name(), "Kelvarin", 30s);
    ASSERT_TRUE(shown) << Output();
    window_ = *shown;
  }
  void TearDown() override {
    if (pid_ > 0) WaitForExit(pid_, 0ms);
    // A server that is gone already is as good.
    (void)!std::system(
        ("WINEPREFIX='" + (folder_ / "prefix").string() + "' wineserver --kill").c_str());
  }

  std::string Output() const { return FileBytes(folder_ / "output.txt"); }
  // What the window shows now as the 640 x 350 screen.
  std::vector<std::uint32_t> Screen() const {
    const ShownWindow now = WindowNow(display_->Name(), window_.id);
    return ScreenPixelsOfShot(WindowPixels(display_->Name(), window_.id), now.width, now.height);
  }
  // The prompt's box for level 1, which stands in the middle of the red
  // board until a click. (The title's panel is as yellow, on black: the
  // game makes its score file after the title.)
  bool PromptShown() const {
    constexpr std::uint32_t Yellow = 0xffff55, Red = 0xaa0000;
    const std::vector<std::uint32_t> pixels = Screen();
    return !pixels.empty() && pixels[175 * 640 + 320] == Yellow && pixels[60 * 640 + 150] == Red;
  }
  // The program ended with code 0, its score file whole and nothing beside
  // it, and the window's settings kept beside the game, in its own folder.
  void ExpectACleanEnd() {
    EXPECT_EQ(WaitForExit(pid_, 30s), 0) << Output();
    pid_ = -1;
    EXPECT_EQ(TableFault(FileBytes(folder_ / ScoreFile)), "");
    EXPECT_EQ(LeftBehind(folder_.string()), std::vector<std::string>{});
    EXPECT_NE(FileBytes(folder_ / "kelvarin.ini"), "") << Output();
  }

  TempFolder temp_;
  const fs::path folder_ = temp_.Path();
  std::unique_ptr<PrivateDisplay> display_;
  pid_t pid_ = -1;
  ShownWindow window_;
};

TEST_F(WineWindowTest, TitleThenAClickStartsLevel1AndF12AndClosingEndWell) {
  const std::vector<std::uint32_t> title = NativeTitle();
  ASSERT_EQ(title.size(), 640u * 350u);
  EXPECT_TRUE(Within(10s, [&] { return Screen() == title; })) << "the title picture";

  ASSERT_TRUE(Within(15s, [&] { return PromptShown(); })) << "the prompt for level 1";
  ASSERT_TRUE(ClickAt(display_->Name(), window_.id, window_.width / 2, window_.height / 2));
  EXPECT_TRUE(Within(5s, [&] { return !PromptShown(); })) << "the click starts level 1";

  ASSERT_TRUE(PressKeys(display_->Name(), window_.id, "F12"));
  RgbImage shot;
  EXPECT_TRUE(Within(10s, [&] { return ReadPng(FileBytes(folder_ / "kelvarin-001.png"), shot); }))
      << "F12 writes a whole PNG";
  EXPECT_EQ(ScreenPixelsOfShot(shot.pixels, shot.width, shot.height).size(), 640u * 350u);

  AskToClose(display_->Name(), window_.id);
  ExpectACleanEnd();
}

// wine hands SIGINT to the program as the console's Ctrl+C; the score
// file is there once the prompt is.
TEST_F(WineWindowTest, CtrlCEndsTheGameAsClosingTheWindowDoes) {
  ASSERT_TRUE(Within(15s, [&] { return PromptShown(); })) << "the prompt for level 1";
  ASSERT_EQ(kill(pid_, SIGINT), 0);
  ExpectACleanEnd();
}

}  // namespace
}  // namespace kelvarin::testing
