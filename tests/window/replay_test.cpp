// A level played in a real window on a private X server with --record
// (picks, placements, a click the board refuses, a pause, the options menu,
// the space bar): replayed headless, the recording ends in the window's last
// play state and pages, and the same picture; played back with --replay in a
// window, it reaches that picture too. A game killed mid-level leaves a
// recording that replays up to where it stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "game_process.h"
#include "harness/png_reader.h"
#include "support/harness_client.h"
#include "x_display.h"

namespace kelvarin::testing {
namespace {

using namespace std::chrono_literals;

constexpr int ScreenW = 640, ScreenH = 350;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The note of a recording's end that starts with what.
std::string EndNote(const std::string& recording, const std::string& what) {
  for (const std::string& line : Lines(recording))
    if (StartsWith(line, "# end " + what + " ")) return line.substr(7 + what.size());
  return "";
}

// What "--clock" or "--date" is in the recording's header.
std::string HeaderValue(const std::string& recording, const std::string& option) {
  std::istringstream words(Lines(recording).at(1));
  for (std::string word; words >> word;)
    if (word == option && words >> word) return word;
  return "";
}

RgbImage ReadShot(const std::filesystem::path& file) {
  RgbImage image;
  EXPECT_TRUE(ReadPng(ReadWhole(file), image)) << file;
  return image;
}

// A screenshot as the monitor shows it (at 4:3, or as it stands) taken back
// to the screen's 640 x 350: each screen pixel is the shot's pixel nearest its
// centre.
RgbImage MappedBack(const RgbImage& shot) {
  RgbImage screen{ScreenW, ScreenH, {}};
  for (int y = 0; y < ScreenH; ++y)
    for (int x = 0; x < ScreenW; ++x) {
      const int sx = (2 * x + 1) * shot.width / (2 * ScreenW), sy = (2 * y + 1) * shot.height / (2 * ScreenH);
      screen.pixels.push_back(shot.pixels.at(static_cast<std::size_t>(sy) * shot.width + sx));
    }
  return screen;
}

// Each channel of c lies between those of a and b: a blend of the two.
bool Between(std::uint32_t c, std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int v = c >> shift & 255, p = a >> shift & 255, q = b >> shift & 255;
    if (v < std::min(p, q) || v > std::max(p, q)) return false;
  }
  return true;
}

// The pixels of the mapped-back shot that are neither the screen's pixel nor
// a blend of it with the one above or below (the 4:3 picture's last step is
// linear between rows).
int PixelsApart(const RgbImage& mapped, const RgbImage& screen) {
  int apart = 0;
  for (int y = 0; y < ScreenH; ++y)
    for (int x = 0; x < ScreenW; ++x) {
      const auto at = [&](int row) { return screen.pixels[std::clamp(row, 0, ScreenH - 1) * ScreenW + x]; };
      const std::uint32_t c = mapped.pixels[y * ScreenW + x];
      apart += c != at(y) && !Between(c, at(y), at(y - 1)) && !Between(c, at(y), at(y + 1));
    }
  return apart;
}

constexpr int ColX(int c) { return 66 + 39 * (c - 1); }
constexpr int RowY(int r) { return 25 + 26 * (r - 1); }
constexpr int PickX = 49, PickY = 170;

class ReplayWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool (scripts/setup)";
    display_ = std::make_unique<PrivateDisplay>();
    ASSERT_TRUE(display_->Running());
  }
  void TearDown() override {
    if (pid_ > 0) WaitForExit(pid_, 0ms);
  }

  std::string Output(const TempFolder& folder) const {
    return "the game said: " + ReadWhole(folder.path / "output.txt");
  }
  ShownWindow Start(const TempFolder& folder, const std::vector<std::string>& options,
                    const std::string& title = "Kelvarin", std::chrono::milliseconds timeout = 20s) {
    pid_ = StartGame(folder.path, display_->Name(), options);
    const auto window = WaitForWindow(display_->Name(), title, timeout);
    EXPECT_TRUE(window) << "no window titled " << title << "; " << Output(folder);
    window_ = window.value_or(ShownWindow{});
    return window_;
  }
  // A click on a screen pixel, through the window's 4:3 picture.
  void Click(int x, int y, int button = 1) {
    const ShownWindow now = WindowNow(display_->Name(), window_.id);
    EXPECT_TRUE(ClickAt(display_->Name(), window_.id, (2 * x + 1) * now.width / (2 * ScreenW),
                        (2 * y + 1) * now.height / (2 * ScreenH), button));
  }
  void Key(const char* keys) { EXPECT_TRUE(PressKeys(display_->Name(), window_.id, keys)); }
  void Place(int c, int r) {
    Click(PickX, PickY);
    std::this_thread::sleep_for(300ms);
    Click(ColX(c) + 19, RowY(r) + 13);
    std::this_thread::sleep_for(400ms);
  }
  // Presses F12 and waits for the screenshot it saves.
  RgbImage Screenshot(const TempFolder& folder) {
    const std::filesystem::path file = folder.path / "kelvarin-001.png";
    Key("F12");
    for (int i = 0; i < 100 && !std::filesystem::exists(file); ++i) std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(200ms);  // written whole
    return ReadShot(file);
  }
  int Exit() { return WaitForExit(std::exchange(pid_, -1), 10s); }
  void Kill() {
    kill(pid_, SIGKILL);
    WaitForExit(std::exchange(pid_, -1), 10s);
  }

  std::unique_ptr<PrivateDisplay> display_;
  ShownWindow window_;
  pid_t pid_ = -1;
};

// The recording replayed headless in a fresh folder, command by command; the
// client is left at the recording's end.
void ReplayHeadless(HarnessClient& game, const std::string& recording) {
  for (const std::string& line : Lines(recording))
    if (!StartsWith(line, "#")) {
      const std::string reply = game.Send(line);
      ASSERT_TRUE(StartsWith(reply, "ok")) << line << ": " << reply;
    }
}

HarnessOptions StartOf(const std::string& recording) {
  HarnessOptions options;
  options.clock = HeaderValue(recording, "--clock");
  options.date = HeaderValue(recording, "--date");
  return options;
}

TEST_F(ReplayWindowTest, ALevelPlayedInTheWindowReplaysHeadlessAndInAWindowToTheSameEnd) {
  const TempFolder played;
  CopyResources(played.path);
  Start(played, {"--record", "game.rec"});
  std::this_thread::sleep_for(4500ms);  // the title
  Key("Return");                        // the level-start prompt
  std::this_thread::sleep_for(1s);
  const auto levelStart = std::chrono::steady_clock::now();
  Place(5, 6);
  Place(6, 6);
  Click(PickX, PickY);
  std::this_thread::sleep_for(300ms);
  Click(ColX(2), RowY(7) + 13);  // a grid line: refused
  std::this_thread::sleep_for(300ms);
  Click(ColX(7) + 19, RowY(6) + 13);
  std::this_thread::sleep_for(400ms);
  Key("p");
  std::this_thread::sleep_for(1s);
  Click(300, 200, 3);
  std::this_thread::sleep_for(500ms);
  Key("o");
  std::this_thread::sleep_for(700ms);
  Key("r");
  std::this_thread::sleep_for(500ms);
  Place(8, 6);
  Place(8, 7);
  // The countdown of the first level is 40 s, stopped during the pause and
  // the menu; then the water flows, and the space bar lets it run.
  for (auto at = levelStart + 41s; at < levelStart + 45s; at += 1s) {
    std::this_thread::sleep_until(at);
    Key("space");
  }
  std::this_thread::sleep_for(6s);
  const RgbImage last = Screenshot(played);
  AskToClose(display_->Name(), window_.id);
  ASSERT_EQ(Exit(), 0) << Output(played);

  const std::string recording = ReadWhole(played.path / "game.rec");
  ASSERT_EQ(EndNote(recording, "exit"), "0") << recording;
  for (const char* input : {"\nkey p\n", "\nkey o\n", "\nkey r\n", "\nkey Space\n", "\npress right\n"})
    EXPECT_NE(recording.find(input), std::string::npos) << input;

  HarnessClient headless(StartOf(recording));
  ReplayHeadless(headless, recording);
  EXPECT_EQ(headless.Value("state"), EndNote(recording, "state"));
  EXPECT_EQ(headless.PageDigests(), EndNote(recording, "pages"));
  ASSERT_EQ(headless.Send("shot end.png"), "ok");
  const RgbImage end = ReadShot(std::filesystem::path(headless.Folder()) / "end.png");
  EXPECT_EQ(PixelsApart(MappedBack(last), end), 0) << "the window's last frame";

  const TempFolder replayed;
  CopyResources(replayed.path);
  std::filesystem::copy_file(played.path / "game.rec", replayed.path / "game.rec");
  Start(replayed, {"--replay", "game.rec"}, "Kelvarin: the replay has ended", 120s);
  const RgbImage again = Screenshot(replayed);
  EXPECT_EQ(PixelsApart(MappedBack(again), end), 0) << "the replay's last frame";
  AskToClose(display_->Name(), window_.id);
  EXPECT_EQ(Exit(), 0) << Output(replayed);
}

TEST_F(ReplayWindowTest, AGameKilledMidLevelReplaysUpToWhereItStopped) {
  const TempFolder played;
  CopyResources(played.path);
  Start(played, {"--record", "game.rec"});
  std::this_thread::sleep_for(4500ms);
  Key("Return");
  std::this_thread::sleep_for(1s);
  Place(5, 6);
  Place(6, 6);
  Click(PickX, PickY);
  std::this_thread::sleep_for(3s);
  Kill();

  const std::string recording = ReadWhole(played.path / "game.rec");
  EXPECT_EQ(recording.find("# end"), std::string::npos) << "a killed game writes no end";
  const std::vector<std::string> lines = Lines(recording);
  const auto lastPress = std::find(lines.rbegin(), lines.rend(), "press left");
  ASSERT_NE(lastPress, lines.rend()) << recording;
  long long after = 0;
  for (auto line = lines.rbegin(); line != lastPress; ++line)
    if (StartsWith(*line, "run ")) after += std::stoll(line->substr(4));
  EXPECT_GE(after, 1000) << "the time after the last click, a second of it at least";

  HarnessClient headless(StartOf(recording));
  ReplayHeadless(headless, recording);
  EXPECT_EQ(headless.State("level"), "1");
  EXPECT_EQ(headless.State("holding"), "1") << "the last click picked a piece up";
  EXPECT_NE(headless.State("queuePos"), "1") << "pieces were laid";
}

}  // namespace
}  // namespace kelvarin::testing
