// Every framed box the game shows over the board, as the game draws it: the
// black shadow and the panel at their cells, the panel's frame and fill
// colours, and every text of the dialog inside its panel (nothing else of
// the screen changed). The game runs each dialog on the fake host and the
// screen is looked at whenever it has stood still for a while, as the
// player sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/cells.h"
#include "board/level_end.h"
#include "scores/top_ten.h"
#include "screens/options_menu.h"
#include "shell/level_loop.h"
#include "shell/pause_quit_exit.h"
#include "support/test_game.h"

namespace kelvarin::testing {
namespace {

struct Rect {
  int x1, y1, x2, y2;
  bool Holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
  Rect Grown(int by) const { return {x1 - by, y1 - by, x2 + by, y2 + by}; }
};

// A box of 8 x 14 text cells, rows and columns counted from 1.
constexpr Rect Cells(int row1, int col1, int row2, int col2) {
  return {(col1 - 1) * 8, (row1 - 1) * 14, col2 * 8 - 1, row2 * 14 - 1};
}

constexpr Rect Board = {66, 25, 611, 310};
constexpr Rect KeyBar = {66, 329, 611, 345};

// Where the dialog paints the screen over in one colour besides its boxes
// (texts may stand on it).
struct Ground {
  Rect rect;
  int colour;
};

// One framed box as the player sees it.
struct FramedBox {
  const char* name;
  std::optional<Rect> shadow;  // framed 2 pixels thick in black, like its inside
  std::optional<Rect> panel;   // framed 2 pixels thick
  int frame, fill;
  std::vector<Ground> ground;
  int rows = 0;  // the score board: its table rows, which every column must show
};

const Rect MessageShadow = Cells(10, 25, 13, 55);
const Rect MessagePanel = Cells(9, 27, 12, 57);
const Rect TallShadow = Cells(10, 25, 15, 55);
const Rect TallPanel = Cells(9, 27, 14, 57);
const Rect MenuShadow = Cells(7, 19, 17, 61);
const Rect MenuPanel = Cells(6, 21, 16, 63);

const FramedBox LevelStart = {"LevelStart", TallShadow, TallPanel, 15, 14, {}};
const FramedBox SinkWarning = {"SinkWarning", TallShadow, TallPanel, 15, 2, {}};
const FramedBox SinkLevelStart = {"SinkLevelStart", TallShadow, TallPanel, 14, 15, {}};
const FramedBox Pause = {"Pause", MessageShadow, MessagePanel, 12, 15, {{Board, 4}}};
const FramedBox Quit = {"Quit", Cells(10, 25, 14, 55), Cells(9, 27, 13, 57), 15, 2, {}};
const FramedBox Menu = {"Menu", MenuShadow, MenuPanel, 12, 8, {{Board, 1}, {KeyBar, 4}}};
const FramedBox LevelOver = {"LevelOver", MessageShadow, MessagePanel, 12, 14, {}};
const FramedBox LoopBonus = {"LoopBonus", MessageShadow, MessagePanel, 12, 1, {}};
// Drawn without a shadow: over the level-over box, or over the board
// when a loop bonus was paid and its boxes are gone.
const FramedBox RemovingPipes = {"RemovingPipes", MessageShadow, MessagePanel, 12, 1, {}};
const FramedBox RemovingPipesOnBoard = {"RemovingPipes", std::nullopt, MessagePanel, 12, 1, {}};
const FramedBox SinkMissed = {"SinkMissed", std::nullopt, MessagePanel, 14, 2, {}};
const FramedBox BonusRoundMade = {"BonusRoundMade", MessageShadow, MessagePanel, 12, 4, {}};
const FramedBox TopTen = {"TopTen", TallShadow, TallPanel, 12, 15, {}};
const FramedBox PlayAgain = {"PlayAgain", Cells(10, 25, 14, 54), Cells(9, 27, 13, 56), 15, 2, {}};
const FramedBox Scoreboard = {
    "Scoreboard", std::nullopt, std::nullopt, 0, 0, {{Board, 1}, {KeyBar, 4}}, 10};
// The game-over pictures over the four cells of row 6 from column 6: no box.
constexpr int AnyColour = -1;
const FramedBox GameOverFrames = {
    "GameOverFrames", std::nullopt, std::nullopt, 0, 0, {{{261, 155, 416, 180}, AnyColour}}};

// Text colours: ink may show anywhere inside a panel or on the ground.
bool Ink(int colour) { return colour == 0 || colour == 4 || colour == 14 || colour == 15; }

// The screen as it stood still for a while: both pages.
struct Screen {
  std::int64_t from = 0, until = 0;
  Page page0, page1;
};

// The screens of a dialog that stood still at least half a second and
// differ from the saved page where the dialogs are drawn.
class ScreenWatch {
 public:
  explicit ScreenWatch(TestGame& test) : test_(test) {
    test.device.onWait = [this](Machine& pc) {
      for (auto it = actions_.begin(); it != actions_.end();) {
        if (it->first > test_.device.now) break;
        it->second(pc);
        it = actions_.erase(it);
      }
      if (!screens_.empty() && screens_.back().page0 == pc.surface.pages[0]) return;
      if (!screens_.empty()) screens_.back().until = test_.device.now;
      screens_.push_back(
          {test_.device.now, test_.device.now, pc.surface.pages[0], pc.surface.pages[1]});
    };
  }
  ~ScreenWatch() { test_.device.onWait = nullptr; }

  // Something done to the machine once the clock reaches the moment.
  void At(double seconds, std::function<void(Machine&)> action) {
    actions_.emplace(static_cast<std::int64_t>(seconds * 1e6), std::move(action));
  }
  void PressAt(double seconds) {
    At(seconds, [](Machine& pc) { DeliverPress(pc.mouse, LeftButton); });
  }

  std::vector<Screen> Dialogs() {
    if (!screens_.empty()) screens_.back().until = test_.device.now;
    std::vector<Screen> dialogs;
    const Rect area = Board;
    for (const Screen& s : screens_) {
      if (s.until - s.from < 200'000) continue;
      bool differs = false;
      for (int y = area.y1; y <= area.y2 && !differs; ++y)
        for (int x = area.x1; x <= area.x2 && !differs; ++x)
          differs = At(s.page0, x, y) != At(s.page1, x, y);
      if (differs) dialogs.push_back(s);
    }
    return dialogs;
  }

  static int At(const Page& page, int x, int y) {
    return page[static_cast<std::size_t>(y * ScreenWidth + x)];
  }

 private:
  TestGame& test_;
  std::multimap<std::int64_t, std::function<void(Machine&)>> actions_;
  std::vector<Screen> screens_;
};

// Counts of the colours over a rectangle.
std::array<int, 16> Colours(const Page& page, const Rect& r) {
  std::array<int, 16> counts{};
  for (int y = r.y1; y <= r.y2; ++y)
    for (int x = r.x1; x <= r.x2; ++x)
      ++counts[static_cast<std::size_t>(ScreenWatch::At(page, x, y))];
  return counts;
}

int Most(const std::array<int, 16>& counts) {
  return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

// What the screen shows, against the box it must show.
void ExpectShows(const Screen& screen, const FramedBox& box) {
  SCOPED_TRACE(box.name);
  const Page& page = screen.page0;
  const bool framed = box.panel.has_value();
  const Rect panel = box.panel.value_or(Rect{-9, -9, -9, -9});
  const Rect panelWithFrame = panel.Grown(2);
  int wrongFrame = 0, wrongShadow = 0, wrongGround = 0, changed = 0;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      const int colour = ScreenWatch::At(page, x, y);
      if (framed && panelWithFrame.Holds(x, y)) {
        if (!panel.Holds(x, y)) wrongFrame += colour != box.frame;
        continue;
      }
      if (box.shadow && box.shadow->Grown(2).Holds(x, y)) {
        wrongShadow += colour != 0;
        continue;
      }
      const auto ground = std::find_if(box.ground.begin(), box.ground.end(),
                                       [&](const Ground& g) { return g.rect.Holds(x, y); });
      if (ground != box.ground.end()) {
        wrongGround += ground->colour != AnyColour && colour != ground->colour && !Ink(colour);
        continue;
      }
      changed += colour != ScreenWatch::At(screen.page1, x, y);
    }
  }
  EXPECT_EQ(wrongFrame, 0) << "pixels of the panel's frame not in colour " << box.frame;
  EXPECT_EQ(wrongShadow, 0) << "pixels of the shadow not black";
  EXPECT_EQ(wrongGround, 0) << "pixels of the ground neither its colour nor ink";
  EXPECT_EQ(changed, 0) << "pixels changed outside the boxes: a text ran out of its panel";
  if (framed) {
    const std::array<int, 16> inside = Colours(page, panel);
    EXPECT_EQ(Most(inside), box.fill) << "the panel's fill";
    for (int colour = 0; colour < 16; ++colour) {
      if (colour == box.fill || Ink(colour)) continue;
      EXPECT_EQ(inside[static_cast<std::size_t>(colour)], 0)
          << "pixels of colour " << colour << " in the panel";
    }
  }
  // The score board's rows: every column of every row shows its text.
  constexpr std::array<Rect, 4> Columns = {
      {{130, 0, 217, 0}, {220, 0, 315, 0}, {318, 0, 422, 0}, {425, 0, 611, 0}}};
  for (int k = 1; k <= box.rows; ++k) {
    for (const Rect& column : Columns) {
      const int y = 100 + 16 * k;
      EXPECT_GT(Colours(page, {column.x1, y, column.x2, y + 15})[15], 0)
          << "row " << k << " shows nothing at x " << column.x1;
    }
  }
}

// A dialog of the game, run on the fake host from a set-up state, and the
// boxes it must show in turn.
struct Dialog {
  const char* name;
  std::function<void(TestGame& test, ScreenWatch& watch)> run;
  std::vector<FramedBox> boxes;
};
void PrintTo(const Dialog& c, std::ostream* out) { *out << c.name; }

// A level that has just ended, on a bare board, with this score; the
// answers come long after its messages.
void EndLevelWith(TestGame& test, int level, double score, double scoreNeeded, int loops,
                  int sink) {
  GameState& state = test.game.state;
  state.level = level;
  state.levelOver = 1;
  state.waterFlowing = 1;
  state.score = score;
  state.scoreNeeded = scoreNeeded;
  state.nextBonusAt = 8000;
  state.loops = loops;
  state.sinkLevel = sink;
  test.game.sink = {5, 5};
  test.KeyAt(30, "Enter");
  test.KeyAt(35, "x");
  test.KeyAt(40, "y");
  EndLevel(test.game);
}

const std::vector<Dialog> Dialogs = {
    {"LevelStartPrompt",
     [](TestGame& test, ScreenWatch&) {
       test.game.state.level = 1;
       test.KeyAt(5, "x");
       LevelStartPrompt(test.game);
     },
     {LevelStart}},
    {"SinkLevelStartPrompt",
     [](TestGame& test, ScreenWatch&) {
       test.game.state.level = 1;
       test.game.state.sinkLevel = 1;
       test.KeyAt(9, "x");
       LevelStartPrompt(test.game);
     },
     {SinkWarning, SinkLevelStart}},
    {"Pause",
     [](TestGame& test, ScreenWatch& watch) {
       watch.PressAt(3);
       PauseGame(test.game);
     },
     {Pause}},
    {"Quit",
     [](TestGame& test, ScreenWatch&) {
       test.KeyAt(3, "n");
       ConfirmQuit(test.game);
     },
     {Quit}},
    {"OptionsMenu",
     [](TestGame& test, ScreenWatch&) {
       test.KeyAt(3, "t");
       test.KeyAt(8, "r");
       OptionsMenu(test.game);
     },
     {Menu}},
    {"PassedLevelWithLoopBonusAndBonusRound",
     [](TestGame& test, ScreenWatch&) { EndLevelWith(test, 1, 9000, 210, 4, 0); },
     {LevelOver, LoopBonus, RemovingPipesOnBoard, BonusRoundMade}},
    {"MissedSinkAndLostGame",
     [](TestGame& test, ScreenWatch&) { EndLevelWith(test, 1, 300, 210, 0, 1); },
     {LevelOver, RemovingPipes, SinkMissed, GameOverFrames, TopTen, Scoreboard, PlayAgain}},
    // The widest numbers the texts show: level 99, 99 loops, scores of
    // seven digits.
    {"LevelStartPromptAtLevel99",
     [](TestGame& test, ScreenWatch&) {
       test.game.state.level = 99;
       test.KeyAt(5, "x");
       LevelStartPrompt(test.game);
     },
     {LevelStart}},
    {"PassedLevel99With99Loops",
     [](TestGame& test, ScreenWatch&) { EndLevelWith(test, 99, 9'000'000, 9000, 99, 0); },
     {LevelOver, LoopBonus, RemovingPipesOnBoard, BonusRoundMade}},
    {"LostGameWithSevenDigits",
     [](TestGame& test, ScreenWatch&) { EndLevelWith(test, 99, 9'999'999, 1e8, 0, 0); },
     {LevelOver, RemovingPipes, GameOverFrames, TopTen, Scoreboard, PlayAgain}},
};

// More changed pixels than this from one screen to the next: a new box.
constexpr int NewBoxPixels = 6000;

class BoxesTest : public ::testing::TestWithParam<Dialog> {};

TEST_P(BoxesTest, ShowsItsFramedBoxesWithTheirTextsInside) {
  CurrentTempFolder folder;
  TestGame test;
  ASSERT_TRUE(test.fontsLoaded);
  // The play screen under the dialogs: a board with something on it.
  ClearBoard(test.game);
  for (int c = 1; c <= 14; c += 3)
    FillBox(test.pc.surface, test.game.ColX[c] + 5, 40, test.game.ColX[c] + 20, 290, 7);
  ScreenWatch watch(test);
  const Dialog& dialog = GetParam();
  dialog.run(test, watch);
  const std::vector<Screen> screens = watch.Dialogs();
  // Screens in a row that show the same boxes (a blinking cursor, a second
  // line of text, another message in the same panel) count as one: a new
  // box changes most of a panel.
  std::vector<std::vector<const Screen*>> shown;
  std::string seen;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    int changes = 0;
    if (i > 0)
      for (std::size_t p = 0; p < screens[i].page0.size(); ++p)
        changes += screens[i].page0[p] != screens[i - 1].page0[p];
    if (i == 0 || changes > NewBoxPixels) shown.emplace_back();
    shown.back().push_back(&screens[i]);
    seen += "\n  at " + std::to_string(screens[i].from / 1000) + " ms for " +
            std::to_string((screens[i].until - screens[i].from) / 1000) + " ms, " +
            std::to_string(changes) + " pixels changed";
  }
  ASSERT_EQ(shown.size(), dialog.boxes.size())
      << "boxes shown one after the other; the screens:" << seen;
  for (std::size_t k = 0; k < shown.size(); ++k)
    for (const Screen* screen : shown[k]) ExpectShows(*screen, dialog.boxes[k]);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, BoxesTest, ::testing::ValuesIn(Dialogs),
                         [](const ::testing::TestParamInfo<Dialog>& c) {
                           return std::string(c.param.name);
                         });

}  // namespace
}  // namespace kelvarin::testing
