// kelvarin.exe in a window under wine, on a private X server: the title
// picture appears as the native harness draws it, a click starts level 1,
// F12 writes its PNG, and closing the window ends the program with code 0
// and a whole score file. Skipped where the machine has no Xvfb or xdotool.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "harness/png_reader.h"
#include "score_table.h"
#include "scores/score_file.h"
#include "shot_pixels.h"
#include "support/harness_client.h"
#include "x_display.h"

namespace kelvarin::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool OnPath(const char* program) {
  return std::system(("command -v " + std::string(program) + " > /dev/null").c_str()) == 0;
}

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

// The game under wine in folder, its output into folder/output.txt, with
// a wine of its own: a copy of the test run's prefix, whose desktop has
// the display to show windows on, where the prefix's own has none.
pid_t StartUnderWine(const fs::path& folder, const std::string& display) {
  const char* prefix = std::getenv("WINEPREFIX");
  fs::copy(prefix ? prefix : KELVARIN_WINE_PREFIX, folder / "prefix",
           fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    const int out = open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int none = open("/dev/null", O_RDONLY);
    dup2(none, 0);
    dup2(out, 1);
    dup2(out, 2);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("WINEPREFIX", (folder / "prefix").c_str(), 1);
    execl(KELVARIN_WINE_GAME, KELVARIN_WINE_GAME, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

int WaitForExit(pid_t pid, std::chrono::milliseconds timeout) {
  int status = 0;
  if (!Within(timeout, [&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The game under wine in a folder of its own with the resource files, on
// a private X server, its window shown; at the end its wine server is
// stopped and the folder removed.
class WineWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
      GTEST_SKIP() << "needs Xvfb and xdotool (scripts/setup)";
    display_ = std::make_unique<PrivateDisplay>();
    ASSERT_TRUE(display_->Running());
    fs::create_directories(folder_);
    for (const char* name :
         {"KELVARIN.OV0", "KELVARIN.OV1", "KELVARIN.JFT", "KELVARI1.JFT", "KELVARI2.JFT"})
      fs::copy_file(fs::path(KELVARIN_GAME_DIR) / name, folder_ / name);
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
    fs::remove_all(folder_);
  }

  std::string Output() const { return ReadWhole(folder_ / "output.txt"); }
  // What the window shows now as the 640 x 350 screen.
  std::vector<std::uint32_t> Screen() const {
    const ShownWindow now = WindowNow(display_->Name(), window_.id);
    return ScreenPixelsOfShot(WindowPixels(display_->Name(), window_.id), now.width, now.height);
  }
  // The prompt's box for level 1, which stands in the middle of the screen
  // until a click.
  bool PromptShown() const {
    constexpr std::uint32_t Yellow = 0xffff55;
    const std::vector<std::uint32_t> pixels = Screen();
    return !pixels.empty() && pixels[175 * 640 + 320] == Yellow;
  }
  // The program ended with code 0, its score file whole and nothing beside
  // it, and the window's settings kept beside the game, in its own folder.
  void ExpectACleanEnd() {
    EXPECT_EQ(WaitForExit(pid_, 30s), 0) << Output();
    pid_ = -1;
    EXPECT_EQ(TableFault(ReadWhole(folder_ / ScoreFile)), "");
    EXPECT_EQ(LeftBehind(folder_.string()), std::vector<std::string>{});
    EXPECT_NE(ReadWhole(folder_ / "kelvarin.ini"), "") << Output();
  }

  const fs::path folder_ =
      fs::temp_directory_path() / ("kelvarin-wine-" + std::to_string(getpid()));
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
  EXPECT_TRUE(Within(10s, [&] { return ReadPng(ReadWhole(folder_ / "kelvarin-001.png"), shot); }))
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
