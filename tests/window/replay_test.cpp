// The player away (another window given the keyboard under a window
// manager): the PC stands still, and goes on when the player is back.
// A level played in a real window on a private X server with --record
// (picks, placements, a click the board refuses, a pause, the options menu,
// the space bar) and closed in a pause: replayed headless, the recording ends
// in the window's last play state and pages, and the same picture; played
// back with --replay in a window, it reaches that picture too. Each mouse
// button is recorded as itself. A game killed mid-level leaves a recording
// that replays up to where it stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/surface.h"
#include "support/game_process.h"
#include "support/harness_client.h"
#include "support/png_reader.h"
#include "support/text_lines.h"
#include "support/x_display.h"
#include "window_fixture.h"

namespace kelvarin::testing {
namespace {

using namespace std::chrono_literals;

constexpr int ScreenW = 640, ScreenH = 350;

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
  EXPECT_TRUE(ReadPng(FileBytes(file), image)) << file;
  return image;
}

// A screenshot as the monitor shows it (at 4:3, or as it stands) taken back
// to the screen's 640 x 350: each screen pixel is the shot's pixel nearest its
// centre.
RgbImage MappedBack(const RgbImage& shot) {
  RgbImage screen{ScreenW, ScreenH, {}};
  for (int y = 0; y < ScreenH; ++y)
    for (int x = 0; x < ScreenW; ++x) {
      const int sx = (2 * x + 1) * shot.width / (2 * ScreenW),
                sy = (2 * y + 1) * shot.height / (2 * ScreenH);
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
      const auto at = [&](int row) {
        return screen.pixels[std::clamp(row, 0, ScreenH - 1) * ScreenW + x];
      };
      const std::uint32_t c = mapped.pixels[y * ScreenW + x];
      apart += c != at(y) && !Between(c, at(y), at(y - 1)) && !Between(c, at(y), at(y + 1));
    }
  return apart;
}

constexpr int ColX(int c) { return 66 + 39 * (c - 1); }
constexpr int RowY(int r) { return 25 + 26 * (r - 1); }
constexpr int PickX = 49, PickY = 170;

// The screens by the colours of their panels at screen pixels, in the
// game's starting palette.
struct Probe {
  int x, y;
  std::uint32_t colour;
};
using Look = std::vector<Probe>;

std::uint32_t Shown(int attribute) {
  return EgaRgb(DefaultPalette[static_cast<std::size_t>(attribute)]);
}

const Look Prompt = {{215, 115, Shown(14)}, {450, 190, Shown(14)}};
// The pause with its text, which is drawn just before the pause throws away
// the input it has been given: a point of the M of GAME PAUSED.
const Look Pause = {{215, 115, Shown(15)}, {450, 160, Shown(15)}, {284, 126, Shown(4)}};
const Look OptionsMenu = {{70, 30, Shown(1)}, {170, 200, Shown(8)}};

class ReplayWindowTest : public WindowFixture {
 protected:
  std::string Output(const TempFolder& folder) const {
    return "the game said: " + FileBytes(folder.Path() / "output.txt");
  }
  ShownWindow Start(const TempFolder& folder, const std::vector<std::string>& options,
                    const std::string& title = "Kelvarin",
                    std::chrono::milliseconds timeout = 20s) {
    pid_ = StartGame(folder.Path(), display_->Name(), options);
    const auto window = WaitForWindow(display_->Name(), title, timeout);
    EXPECT_TRUE(window) << "no window titled " << title << "; " << Output(folder);
    window_ = window.value_or(ShownWindow{});
    return window_;
  }
  // Where a screen pixel's centre is in the window's 4:3 picture.
  std::pair<int, int> InWindow(int x, int y) const {
    const ShownWindow now = WindowNow(display_->Name(), window_.id);
    return {(2 * x + 1) * now.width / (2 * ScreenW), (2 * y + 1) * now.height / (2 * ScreenH)};
  }
  void Click(int x, int y, int button = 1) {
    const auto [wx, wy] = InWindow(x, y);
    EXPECT_TRUE(ClickAt(display_->Name(), window_.id, wx, wy, button));
  }
  bool Shows(const Look& look) const {
    const ShownWindow now = WindowNow(display_->Name(), window_.id);
    const std::vector<std::uint32_t> shown = WindowPixels(display_->Name(), window_.id);
    if (shown.size() != static_cast<std::size_t>(now.width) * now.height) return false;
    return std::all_of(look.begin(), look.end(), [&](const Probe& probe) {
      const auto [wx, wy] = InWindow(probe.x, probe.y);
      return shown[static_cast<std::size_t>(wy) * now.width + wx] == probe.colour;
    });
  }
  // Waits until the window shows the look (or, not shown, no longer shows
  // all of it); false when it has not within timeout.
  bool Await(const Look& look, bool shown = true, std::chrono::milliseconds timeout = 20s) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (Shows(look) != shown) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
  // From the title to the level under way: the prompt is shown, taken with
  // the Enter key and gone.
  void StartTheLevel() {
    ASSERT_TRUE(Await(Prompt)) << "the level-start prompt";
    Key("Return");
    ASSERT_TRUE(Await(Prompt, false)) << "the level under way";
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
    const std::filesystem::path file = folder.Path() / "kelvarin-001.png";
    Key("F12");
    EXPECT_TRUE(AwaitWholePng(file, 5s)) << file;
    return ReadShot(file);
  }
  int Exit() { return WaitForExit(std::exchange(pid_, -1), 10s); }
  void Kill() {
    kill(pid_, SIGKILL);
    WaitForExit(std::exchange(pid_, -1), 10s);
  }

  ShownWindow window_;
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

// The left presses of a recording, and the virtual milliseconds it runs
// after the last of them.
struct Presses {
  int count = 0;
  long long after = 0;
};

Presses LeftPresses(const std::string& recording) {
  Presses presses;
  for (const std::string& line : Lines(recording)) {
    if (line == "press left") presses = {presses.count + 1, 0};
    if (StartsWith(line, "run ")) presses.after += std::stoll(line.substr(4));
  }
  return presses;
}

HarnessOptions StartOf(const std::string& recording) {
  HarnessOptions options;
  options.clock = HeaderValue(recording, "--clock");
  options.date = HeaderValue(recording, "--date");
  return options;
}

TEST_F(ReplayWindowTest, ALevelPlayedInTheWindowReplaysHeadlessAndInAWindowToTheSameEnd) {
  const TempFolder played;
  CopyResources(played.Path());
  ASSERT_NO_FATAL_FAILURE(Start(played, {"--record", "game.rec"}));
  ASSERT_NO_FATAL_FAILURE(StartTheLevel());
  Place(5, 6);
  Place(6, 6);
  Click(PickX, PickY);
  std::this_thread::sleep_for(300ms);
  Click(ColX(2), RowY(7) + 13);  // a grid line: refused
  std::this_thread::sleep_for(300ms);
  Click(ColX(7) + 19, RowY(6) + 13);
  std::this_thread::sleep_for(400ms);
  Key("p");
  ASSERT_TRUE(Await(Pause)) << "the pause";
  Click(300, 200, 3);
  ASSERT_TRUE(Await(Pause, false)) << "the pause ended by a press";
  Key("o");
  ASSERT_TRUE(Await(OptionsMenu)) << "the options menu";
  Key("r");
  ASSERT_TRUE(Await(OptionsMenu, false)) << "back in the level";
  Place(8, 6);
  Place(8, 7);
  // Before the water flows the space bar does nothing, but it is recorded.
  Key("space");
  // Closed in a pause, where the countdown stands still: the picture the
  // shot saves is the one the game ends on.
  Key("p");
  ASSERT_TRUE(Await(Pause)) << "the pause at the end";
  const RgbImage last = Screenshot(played);
  AskToClose(display_->Name(), window_.id);
  ASSERT_EQ(Exit(), 0) << Output(played);

  const std::string recording = FileBytes(played.Path() / "game.rec");
  ASSERT_EQ(EndNote(recording, "exit"), "0") << recording;
  for (const char* input :
       {"\nkey p\n", "\nkey o\n", "\nkey r\n", "\nkey Space\n", "\npress right\n"})
    EXPECT_NE(recording.find(input), std::string::npos) << input;

  HarnessClient headless(StartOf(recording));
  ReplayHeadless(headless, recording);
  EXPECT_EQ(headless.Value("state"), EndNote(recording, "state"));
  EXPECT_EQ(headless.PageDigests(), EndNote(recording, "pages"));
  ASSERT_EQ(headless.Send("shot end.png"), "ok");
  const RgbImage end = ReadShot(std::filesystem::path(headless.Folder()) / "end.png");
  EXPECT_EQ(PixelsApart(MappedBack(last), end), 0) << "the window's last frame";

  const TempFolder replayed;
  CopyResources(replayed.Path());
  std::filesystem::copy_file(played.Path() / "game.rec", replayed.Path() / "game.rec");
  ASSERT_NO_FATAL_FAILURE(
      Start(replayed, {"--replay", "game.rec"}, "Kelvarin: the replay has ended", 60s));
  const RgbImage again = Screenshot(replayed);
  EXPECT_EQ(PixelsApart(MappedBack(again), end), 0) << "the replay's last frame";
  AskToClose(display_->Name(), window_.id);
  EXPECT_EQ(Exit(), 0) << Output(replayed);
}

// The presses a recording holds, in order.
std::vector<std::string> PressLines(const std::string& recording) {
  std::vector<std::string> presses;
  for (const std::string& line : Lines(recording))
    if (StartsWith(line, "press ")) presses.push_back(line);
  return presses;
}

// Each button of the mouse goes into the recording as the one pressed; the
// middle one is none of the game's.
TEST_F(ReplayWindowTest, EachButtonIsRecordedAsTheOnePressed) {
  const TempFolder played;
  CopyResources(played.Path());
  ASSERT_NO_FATAL_FAILURE(Start(played, {"--record", "game.rec"}));
  Click(300, 300, 2);
  Click(100, 300, 1);
  Click(500, 300, 3);
  for (const auto end = std::chrono::steady_clock::now() + 20s;
       PressLines(FileBytes(played.Path() / "game.rec")).size() < 2 &&
       std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(50ms);
  AskToClose(display_->Name(), window_.id);
  ASSERT_EQ(Exit(), 0) << Output(played);
  const std::string recording = FileBytes(played.Path() / "game.rec");
  EXPECT_EQ(PressLines(recording), (std::vector<std::string>{"press left", "press right"}))
      << recording;
}

TEST_F(ReplayWindowTest, AGameKilledMidLevelReplaysUpToWhereItStopped) {
  const TempFolder played;
  CopyResources(played.Path());
  ASSERT_NO_FATAL_FAILURE(Start(played, {"--record", "game.rec"}));
  ASSERT_NO_FATAL_FAILURE(StartTheLevel());
  Place(5, 6);
  Place(6, 6);
  Click(PickX, PickY);
  // Killed once the recording on disk holds the five clicks and a second
  // after the last of them.
  for (const auto end = std::chrono::steady_clock::now() + 20s;
       std::chrono::steady_clock::now() < end;) {
    const Presses recorded = LeftPresses(FileBytes(played.Path() / "game.rec"));
    if (recorded.count >= 5 && recorded.after >= 1000) break;
    std::this_thread::sleep_for(50ms);
  }
  Kill();

  const std::string recording = FileBytes(played.Path() / "game.rec");
  EXPECT_EQ(recording.find("# end"), std::string::npos) << "a killed game writes no end";
  const Presses presses = LeftPresses(recording);
  EXPECT_EQ(presses.count, 5) << recording;
  EXPECT_GE(presses.after, 1000) << "the time after the last click, a second of it at least";

  HarnessClient headless(StartOf(recording));
  ReplayHeadless(headless, recording);
  EXPECT_EQ(headless.State("level"), "1");
  EXPECT_EQ(headless.State("holding"), "1") << "the last click picked a piece up";
  EXPECT_NE(headless.State("queuePos"), "1") << "pieces were laid";
}

// Ten seconds with another window in front during the countdown: the
// window shows exactly what it showed (the clock, the score, the board), its
// title says it is paused, and back with the player the clock runs on.
// With pause_when_away=false the game runs on unseen.
TEST_F(ReplayWindowTest, AwayTheGameStandsStillUnlessTheSettingsSayRunOn) {
  if (!OnPath("openbox")) GTEST_SKIP() << "needs openbox (scripts/setup)";
  const WindowManager manager(display_->Name());
  ASSERT_TRUE(manager.Running());
  for (const bool pause : {true, false}) {
    SCOPED_TRACE(pause ? "pause_when_away=true" : "pause_when_away=false");
    const TempFolder played;
    CopyResources(played.Path());
    std::filesystem::create_directories(played.Path() / "config/kelvarin");
    std::ofstream(played.Path() / "config/kelvarin/kelvarin.ini")
        << "width=1280\nheight=960\nx=0\ny=0\npause_when_away=" << (pause ? "true" : "false")
        << "\n";
    ASSERT_NO_FATAL_FAILURE(Start(played, {}));
    ASSERT_NO_FATAL_FAILURE(StartTheLevel());
    std::this_thread::sleep_for(1500ms);
    // Below the game's window, so that it covers none of it; made once the
    // game has the keyboard.
    const OtherWindow other(display_->Name(), 0, 1000, 200, 20);
    ASSERT_TRUE(Activate(display_->Name(), other.Id()));
    if (pause) {
      EXPECT_TRUE(WaitForWindow(display_->Name(), "Kelvarin: paused", 5s));
    }
    std::this_thread::sleep_for(200ms);
    const std::vector<std::uint32_t> before = WindowPixels(display_->Name(), window_.id);
    std::this_thread::sleep_for(10s);
    const std::vector<std::uint32_t> after = WindowPixels(display_->Name(), window_.id);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before == after, pause) << "the countdown, while the player was away";
    ASSERT_TRUE(Activate(display_->Name(), window_.id));
    EXPECT_TRUE(WaitForWindow(display_->Name(), "Kelvarin", 5s)) << "the title back";
    std::this_thread::sleep_for(2500ms);
    EXPECT_NE(WindowPixels(display_->Name(), window_.id), after) << "the countdown goes on";
    AskToClose(display_->Name(), window_.id);
    EXPECT_EQ(Exit(), 0) << Output(played);
  }
}

}  // namespace
}  // namespace kelvarin::testing
