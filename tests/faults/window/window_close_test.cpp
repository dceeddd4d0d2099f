// The window closed in every dialog. Fault: the game runs in a real window
// on a private X server and is brought, with keys and clicks, to one of
// its screens (the title, the level-start prompt, the pause, the quit
// question, the options menu and its pages, the boss key, the directions,
// the initials entry, the score board and the play-again question of a
// lost game, the exit screen); there the window is asked to close, as a
// window manager's close button does, or is destroyed under the game, or
// the game is sent SIGTERM, SIGINT or SIGHUP.
// Expected: the program ends within a few seconds (within a second for a
// signal), with code 0 when asked to close or signalled and never killed
// by a signal, never hangs, and the score file holds
// ten whole records (the table it held, or the table with the entry that
// was made before the close).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/surface.h"
#include "score_table.h"
#include "scores/score_file.h"
#include "window_session.h"

namespace kelvarin::testing {
namespace {

using namespace std::chrono_literals;

// What attribute a shows on the monitor with the palette the game starts
// with.
std::uint32_t Shown(int a) { return EgaRgb(DefaultPalette[static_cast<std::size_t>(a)]); }

constexpr int Black = 0, Blue = 1, Green = 2, Red = 4, DarkGrey = 8, LightRed = 12, Yellow = 14,
              White = 15;

// The screens, by the colours of their panels.
const Look Prompt = {{215, 115, Shown(Yellow)}, {450, 190, Shown(Yellow)}};
// Two cells of the bottom row, where no well ever stands, empty.
const Look PlayScreen = {{150, 290, Shown(Red)}, {600, 300, Shown(Red)}};
const Look Pause = {{215, 115, Shown(White)}, {450, 160, Shown(White)}};
const Look QuitQuestion = {{215, 115, Shown(Green)}, {450, 175, Shown(Green)}};
const Look OptionsMenu = {{70, 30, Shown(Blue)}, {170, 200, Shown(DarkGrey)}};
// A page over the blue board without the options panel: the maker page,
// a score board, the directions.
const Look BluePage = {
    {70, 30, Shown(Blue)}, {600, 300, Shown(Blue)}, {170, 200, Shown(DarkGrey), false}};
const Look BossScreen = {{5, 100, Shown(Black)},
                         {70, 30, Shown(Black)},
                         {300, 200, Shown(Black)},
                         {600, 340, Shown(Black)}};
const Look InitialsEntry = {{215, 190, Shown(White)}, {207, 150, Shown(LightRed)}};
const Look PlayAgainQuestion = {{215, 115, Shown(Green)}};
// The exit screen's panel shows attribute 14 as a pale yellow.
const Look ExitScreen = {{300, 200, EgaRgb(55)}, {5, 100, Shown(Red)}};

struct Step {
  enum Kind { Keys, Await, LayPipe } kind;
  std::string keys;
  Look look;
  std::chrono::seconds timeout = 15s;
};

Step Press(std::string keys) { return {Step::Keys, std::move(keys), {}}; }
Step AwaitThe(Look look, std::chrono::seconds timeout = 15s) {
  return {Step::Await, "", std::move(look), timeout};
}
// A pipe the water flows into from the well, for a score above 0.
const Step LayPipeAtTheWell = {Step::LayPipe, "", {}};

std::vector<Step> Then(std::vector<Step> steps, const std::vector<Step>& more) {
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

// The countdown of the first level running.
const std::vector<Step> InTheLevel = {AwaitThe(Prompt), Press("Return"), AwaitThe(PlayScreen)};
const std::vector<Step> InTheOptionsMenu = Then(InTheLevel, {Press("o"), AwaitThe(OptionsMenu)});
// The water flows into one pipe and stops: a lost game whose few points
// beat the default table's tenth score of 0.
const std::vector<Step> AtTheInitials =
    Then(InTheLevel, {LayPipeAtTheWell, AwaitThe(InitialsEntry, 120s)});
const std::vector<Step> AtTheGameOverScoreboard =
    Then(AtTheInitials, {Press("Return"), AwaitThe(BluePage)});

enum class Close { Ask, Destroy, Terminate, Interrupt, HangUp };

struct Dialog {
  const char* name;
  std::vector<Step> steps;
  Close close;
  // The name of the first record after the close; none when the game may
  // not have come to make its score file yet.
  const char* firstName;
};

void PrintTo(const Dialog& dialog, std::ostream* out) { *out << dialog.name; }

const std::vector<Step> AtTheExitScreen =
    Then(InTheLevel, {Press("q"), AwaitThe(QuitQuestion), Press("y"), AwaitThe(ExitScreen)});
const std::vector<Step> InThePause = Then(InTheLevel, {Press("p"), AwaitThe(Pause)});

// The title shows while the game waits a second before it first looks for
// its score file: the window is closed as soon as it shows.
const Dialog Dialogs[] = {
    {"Title", {}, Close::Ask, nullptr},
    {"LevelStartPrompt", {AwaitThe(Prompt)}, Close::Ask, "___"},
    {"Countdown", InTheLevel, Close::Ask, "___"},
    {"Pause", InThePause, Close::Ask, "___"},
    {"QuitQuestion", Then(InTheLevel, {Press("q"), AwaitThe(QuitQuestion)}), Close::Ask, "___"},
    {"OptionsMenu", InTheOptionsMenu, Close::Ask, "___"},
    {"MakerPage", Then(InTheOptionsMenu, {Press("g"), AwaitThe(BluePage)}), Close::Ask, "___"},
    {"OptionsScoreboard", Then(InTheOptionsMenu, {Press("h"), AwaitThe(BluePage)}), Close::Ask,
     "___"},
    {"BossKey", Then(InTheOptionsMenu, {Press("b"), AwaitThe(BossScreen)}), Close::Ask, "___"},
    {"Directions", Then(InTheLevel, {Press("d"), AwaitThe(BluePage)}), Close::Ask, "___"},
    {"InitialsEntry", AtTheInitials, Close::Ask, "___"},
    {"GameOverScoreboard", AtTheGameOverScoreboard, Close::Ask, "???"},
    {"PlayAgainQuestion", Then(AtTheGameOverScoreboard, {Press("x"), AwaitThe(PlayAgainQuestion)}),
     Close::Ask, "???"},
    {"ExitScreen", AtTheExitScreen, Close::Ask, "___"},
    {"PauseWindowDestroyed", InThePause, Close::Destroy, "___"},
    {"ExitScreenWindowDestroyed", AtTheExitScreen, Close::Destroy, "___"},
    {"LevelStartPromptTerminated", {AwaitThe(Prompt)}, Close::Terminate, "___"},
    {"CountdownInterrupted", InTheLevel, Close::Interrupt, "___"},
    {"InitialsEntryTerminated", AtTheInitials, Close::Terminate, "___"},
    {"CountdownHungUp", InTheLevel, Close::HangUp, "___"},
    {"InitialsEntryHungUp", AtTheInitials, Close::HangUp, "___"},
};

class WindowCloseTest : public ::testing::TestWithParam<Dialog> {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    display_ = std::make_unique<PrivateDisplay>();
    ASSERT_TRUE(display_->Running());
  }

  std::unique_ptr<PrivateDisplay> display_;
};

constexpr int ColX(int c) { return 66 + 39 * (c - 1); }
constexpr int RowY(int r) { return 25 + 26 * (r - 1); }

struct Well {
  int c = 0, r = 0;
  bool facesRight = false;
};

// The first block of water stands at the well's opening.
std::optional<Well> FindWell(const Picture& screen) {
  const std::uint32_t water = Shown(9);
  auto block = [&](int x, int y) {
    for (int dy = 0; dy < 6; ++dy)
      for (int dx = 0; dx < 7; ++dx)
        if (screen.At(x + dx, y + dy) != water) return false;
    return true;
  };
  for (int c = 1; c <= 14; ++c)
    for (int r = 1; r <= 11; ++r) {
      if (block(ColX(c) + 3, RowY(r) + 10)) return Well{c, r, false};
      if (block(ColX(c) + 28, RowY(r) + 10)) return Well{c, r, true};
    }
  return {};
}

// The bottom piece of the queue has its channel (attribute 7 or 15) at
// the edge that faces the well, on its row 10. The pointer sits at the
// left of the pick slot, clear of that edge.
bool FrontPieceOpensTowards(WindowGame& game, const Well& well) {
  if (!game.MoveTo(40, 166)) return false;
  const std::optional<Picture> screen = game.Screenshot();
  if (!screen) return false;
  const std::uint32_t edge = screen->At(well.facesRight ? 13 : 51, 176);
  return edge == Shown(7) || edge == Shown(White);
}

// The piece taken has been laid in the cell (after the dissolving of a pipe
// under it, which turns the cell's corner red): the corner shows a placed
// piece and a piece stands in the pick slot again. The left of the slot is
// looked at, clear of the pointer.
bool AwaitPieceLaid(WindowGame& game, int c, int r, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    const std::optional<Picture> screen = game.Screenshot();
    if (!screen) return false;
    bool slotFilled = false;
    for (int y = 166; y <= 191 && !slotFilled; ++y)
      for (int x = 13; x <= 38 && !slotFilled; ++x) slotFilled = screen->At(x, y) != Shown(Black);
    if (slotFilled && screen->At(ColX(c), RowY(r)) == Shown(LightRed)) return true;
  }
  return false;
}

// Lays pieces in front of the well, each over the one before, until one
// opens towards it.
bool LayPipeAt(WindowGame& game) {
  const std::optional<Picture> screen = game.Screenshot();
  const std::optional<Well> well = screen ? FindWell(*screen) : std::nullopt;
  if (!well) return false;
  const int target = well->facesRight ? well->c + 1 : well->c - 1;
  for (int tries = 0; tries < 12; ++tries) {
    const bool opens = FrontPieceOpensTowards(game, *well);
    const bool placed =
        game.ClickAt(40, 166) && game.ClickAt(ColX(target) + 19, RowY(well->r) + 13);
    // A pipe laid over another dissolves it first.
    if (!placed || !AwaitPieceLaid(game, target, well->r, 10s)) return false;
    if (opens) return true;
  }
  return false;
}

bool Take(WindowGame& game, const Step& step) {
  switch (step.kind) {
    case Step::Keys:
      return game.PressKeys(step.keys);
    case Step::Await:
      return game.AwaitLook(step.look, step.timeout);
    case Step::LayPipe:
      return LayPipeAt(game);
  }
  return false;
}

TEST_P(WindowCloseTest, ProgramEndsWithCodeZeroAndTheTableStaysWhole) {
  const Dialog& dialog = GetParam();
  WindowGame game(display_->Name(), {});
  ASSERT_TRUE(game.AwaitWindow(20s)) << "no window; the game said: " << game.Output();
  for (std::size_t k = 0; k < dialog.steps.size(); ++k)
    ASSERT_TRUE(Take(game, dialog.steps[k])) << "step " << k + 1 << " of " << dialog.name;

  if (dialog.close == Close::Ask) {
    game.AskToClose();
    EXPECT_EQ(game.AwaitExit(5s), 0) << "the game said: " << game.Output();
  } else if (dialog.close != Close::Destroy) {
    game.Signal(dialog.close == Close::Terminate   ? SIGTERM
                : dialog.close == Close::Interrupt ? SIGINT
                                                   : SIGHUP);
    EXPECT_EQ(game.AwaitExit(1s), 0) << "the game said: " << game.Output();
    EXPECT_NE(game.ReadFile("config/kelvarin/kelvarin.ini").find("width="), std::string::npos)
        << "the window's settings are kept";
  } else {
    // The window system ends the program at the game's next request to
    // the window that is gone: an end of its own, not a signal.
    game.DestroyWindow();
    const int code = game.AwaitExit(5s);
    EXPECT_GE(code, 0) << "ended within 5 s";
    EXPECT_LT(code, 128) << "not by a signal; the game said: " << game.Output();
  }
  const std::string table = game.ReadFile(ScoreFile);
  if (!dialog.firstName && table.empty()) return;
  EXPECT_EQ(TableFault(table), "");
  const std::vector<Row> rows = Rows(table);
  ASSERT_FALSE(rows.empty());
  if (dialog.firstName) {
    EXPECT_EQ(rows[0].name, dialog.firstName);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, WindowCloseTest, ::testing::ValuesIn(Dialogs),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace kelvarin::testing
