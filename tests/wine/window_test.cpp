// kelvarin.exe in a window under wine, on a private X server: the title
// picture appears as the native harness draws it, a click starts level 1,
// F12 writes its PNG, and closing the window ends the program with code 0
// and a whole score file. Skipped where the machine has no Xvfb or xdotool.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

TEST(WineWindowTest, TitleClickF12AndCloseEndWithCodeZeroAndAWholeScoreFile) {
  if (!OnPath("Xvfb") || !OnPath("xdotool"))
    GTEST_SKIP() << "needs Xvfb and xdotool (scripts/setup)";
  const std::vector<std::uint32_t> title = NativeTitle();
  ASSERT_EQ(title.size(), 640u * 350u);

  PrivateDisplay display;
  ASSERT_TRUE(display.Running());
  const fs::path folder = fs::temp_directory_path() / ("kelvarin-wine-" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const char* name :
       {"KELVARIN.OV0", "KELVARIN.OV1", "KELVARIN.JFT", "KELVARI1.JFT", "KELVARI2.JFT"})
    fs::copy_file(fs::path(KELVARIN_GAME_DIR) / name, folder / name);
  const pid_t pid = StartUnderWine(folder, display.Name());
  ASSERT_GT(pid, 0);

  const std::optional<ShownWindow> window = WaitForWindow(display.Name(), "Kelvarin", 30s);
  ASSERT_TRUE(window) << ReadWhole(folder / "output.txt");
  const auto screen = [&] {
    const ShownWindow now = WindowNow(display.Name(), window->id);
    return ScreenPixelsOfShot(WindowPixels(display.Name(), window->id), now.width, now.height);
  };
  EXPECT_TRUE(Within(10s, [&] { return screen() == title; })) << "the title picture";

  // The prompt's box stands in the middle of the screen until a click.
  constexpr std::uint32_t Yellow = 0xffff55;
  const auto boxShown = [&] {
    const std::vector<std::uint32_t> pixels = screen();
    return !pixels.empty() && pixels[175 * 640 + 320] == Yellow;
  };
  ASSERT_TRUE(Within(15s, boxShown)) << "the prompt for level 1";
  ASSERT_TRUE(ClickAt(display.Name(), window->id, window->width / 2, window->height / 2));
  EXPECT_TRUE(Within(5s, [&] { return !boxShown(); })) << "the click starts level 1";

  ASSERT_TRUE(PressKeys(display.Name(), window->id, "F12"));
  RgbImage shot;
  EXPECT_TRUE(Within(10s, [&] { return ReadPng(ReadWhole(folder / "kelvarin-001.png"), shot); }))
      << "F12 writes a whole PNG";
  EXPECT_EQ(ScreenPixelsOfShot(shot.pixels, shot.width, shot.height).size(), 640u * 350u);

  AskToClose(display.Name(), window->id);
  EXPECT_EQ(WaitForExit(pid, 30s), 0) << ReadWhole(folder / "output.txt");
  EXPECT_EQ(TableFault(ReadWhole(folder / ScoreFile)), "");
  EXPECT_EQ(LeftBehind(folder.string()), std::vector<std::string>{});
  std::system(("WINEPREFIX='" + (folder / "prefix").string() + "' wineserver --kill").c_str());
  fs::remove_all(folder);
}

}  // namespace
}  // namespace kelvarin::testing
