// The game shell end to end, through the harness: start-up, the play screen
// and its prompt, the countdown, the dialogs, placing pieces, the water and
// the way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/harness_client.h"
#include "support/harness_play.h"

namespace kelvarin::testing {
namespace {

int StateInt(HarnessClient& game, const std::string& name) { return std::stoi(game.State(name)); }

// The pixels of the screen but the clock box, which may move on by a second.
std::vector<unsigned char> AllButClock(const PageView& page) {
  std::vector<unsigned char> pixels = page.pixels;
  for (int y = 262; y <= 278; ++y)
    for (int x = 12; x <= 49; ++x) pixels[static_cast<std::size_t>(y) * 640 + x] = 0;
  return pixels;
}

// The board area holds no water colour: the board is hidden.
bool BoardHidden(const PageView& page) { return page.Count(66, 25, 611, 310, 9) == 0; }

// An empty cell well away from the well.
Cell EmptyCellAwayFrom(const PageView& page, Cell well) {
  for (int c = 1; c <= 14; ++c)
    for (int r = 1; r <= 11; ++r) {
      const Cell cell{c, r};
      if (page.Empty(cell) && std::abs(c - well.c) + std::abs(r - well.r) > 3) return cell;
    }
  ADD_FAILURE() << "no empty cell";
  return {};
}

TEST(StartUpTest, TitleThenPlayScreenOfLevelOneWithItsPrompt) {
  HarnessClient game;
  auto runWhileShown = [&](const char* page) {
    for (int ms = 0; ms < 3000 && game.Value("shown") == page; ms += 5) game.Run(5);
  };
  // The monitor goes black first: page 1 blanked and shown.
  runWhileShown("0");
  ASSERT_EQ(game.Value("shown"), "1");
  EXPECT_EQ(ReadPage(game, 1).Count(0, 0, 639, 349, 0), 640 * 350);
  // Then the title picture from page 0, and the finished title from page 1
  // until the play screen replaces it: the yellow panel, the blue name, and
  // the corner of the picture that gave the exit images is black.
  runWhileShown("1");
  runWhileShown("0");
  ASSERT_EQ(game.Value("shown"), "1");
  const PageView title = ReadPage(game, 1);
  EXPECT_EQ(title.At(190, 40), 14);
  EXPECT_GT(title.Count(224, 150, 435, 200, 1), 50);
  EXPECT_GT(title.Count(218, 87, 435, 130, 4), 50);
  EXPECT_EQ(title.Count(0, 0, 157, 270, 0), 158 * 271);

  game.Run(3000);
  ASSERT_EQ(game.Value("shown"), "0");
  EXPECT_EQ(game.State("level"), "1");
  EXPECT_EQ(game.State("scoreNeeded"), "210");
  EXPECT_EQ(game.State("waterFlowing"), "0");
  const PageView prompt = ReadPage(game, 0);
  // The prompt's yellow panel with its black and red texts.
  EXPECT_EQ(prompt.At(216, 120), 14);
  EXPECT_GT(prompt.Count(242, 131, 450, 150, 0), 50);
  EXPECT_GT(prompt.Count(239, 155, 450, 175, 4), 50);
  // Under it, on page 1, the play screen: the board, the empty pick slot
  // column, the key bar, the status boxes.
  const PageView screen = ReadPage(game, 1);
  EXPECT_EQ(screen.At(66, 25), 4);
  EXPECT_EQ(screen.At(64, 23), 0);
  EXPECT_EQ(screen.At(30, 150), 0);
  EXPECT_GT(screen.Count(125, 330, 611, 345, 14), 10);  // the key letters
  EXPECT_GT(screen.Count(125, 330, 611, 345, 15), 50);
  EXPECT_EQ(screen.At(12, 262), 4);                  // the clock box's red frame
  EXPECT_GT(screen.Count(130, 3, 520, 22, 15), 50);  // the banner

  game.Send("key Enter");
  game.Run(100);
  EXPECT_EQ(ReadPage(game, 0).pixels, screen.pixels);
  EXPECT_EQ(game.Value("mouse"), "49 170 1");
  // The start made the score file, ten lines.
  const std::string scores = game.ReadFile("KELVARIN.SCR");
  EXPECT_EQ(std::count(scores.begin(), scores.end(), '\n'), 10);
}

TEST(ClockTest, RunsFrom40ToZeroAndBeepsAtTheEnd) {
  HarnessClient game;
  StartFirstLevel(game);
  game.Send("tones");
  std::vector<int> shown;
  std::vector<std::pair<int, double>> tones;
  while (game.State("waterFlowing") == "0") {
    const int left = StateInt(game, "clockLeft");
    if (shown.empty() || shown.back() != left) shown.push_back(left);
    const auto more = ParseTones(game.Value("tones"));
    tones.insert(tones.end(), more.begin(), more.end());
    ASSERT_LT(shown.size(), 50u);
    game.Run(250);
  }
  shown.push_back(StateInt(game, "clockLeft"));
  const auto more = ParseTones(game.Value("tones"));
  tones.insert(tones.end(), more.begin(), more.end());
  shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
  std::vector<int> expected;
  for (int s = 40; s >= 0; --s) expected.push_back(s);
  EXPECT_EQ(shown, expected);

  // Six beeps, at 5, 4, 3, 2, 1 and 0; random clicks only in the last
  // second; after the 0 five random tones, then the level is over.
  std::vector<std::size_t> beeps;
  for (std::size_t i = 0; i < tones.size(); ++i)
    if (tones[i] == std::pair<int, double>{200, 0.2}) beeps.push_back(i);
  ASSERT_EQ(beeps.size(), 6u);
  EXPECT_EQ(beeps[3] - beeps[0], 3u);
  EXPECT_GT(beeps[5] - beeps[4], 1u);
  for (std::size_t i = beeps[4] + 1; i < beeps[5]; ++i) {
    EXPECT_EQ(tones[i].second, 0.1);
    EXPECT_GE(tones[i].first, 75);
    EXPECT_LE(tones[i].first, 324);
  }
  ASSERT_GE(tones.size(), beeps[5] + 6);
  for (std::size_t i = beeps[5] + 1; i <= beeps[5] + 5; ++i) {
    EXPECT_EQ(tones[i].second, 0.1);
    EXPECT_GE(tones[i].first, 100);
    EXPECT_LE(tones[i].first, 249);
  }
  if (tones.size() > beeps[5] + 6) {
    EXPECT_EQ(tones[beeps[5] + 6].first, 300);  // the level is over
  }
}

TEST(DialogTest, PauseHidesTheBoardAndStopsTheCountdown) {
  HarnessClient game;
  StartFirstLevel(game);
  game.Run(5000);
  const int left = StateInt(game, "clockLeft");
  const PageView before = ReadPage(game);
  ASSERT_FALSE(BoardHidden(before));

  game.Send("key p");
  game.Run(100);
  EXPECT_TRUE(BoardHidden(ReadPage(game)));
  game.Run(60000);
  // A key does not end the pause.
  game.Send("key Enter");
  game.Send("key x");
  game.Run(500);
  EXPECT_TRUE(BoardHidden(ReadPage(game)));
  EXPECT_EQ(StateInt(game, "clockLeft"), left);

  game.Send("press right");
  game.Run(300);
  EXPECT_EQ(AllButClock(ReadPage(game)), AllButClock(before));
  EXPECT_LE(left - StateInt(game, "clockLeft"), 1);
  EXPECT_EQ(game.State("waterFlowing"), "0");
}

// The countdown runs on across midnight, and a pause opened in its last
// second before it (which reads 23:59:59, and 24:00:00 from half a second
// on) gives the countdown back as it was.
TEST(DialogTest, PauseJustBeforeMidnightKeepsTheCountdownThatRunsAcrossIt) {
  for (const std::string openedAt : {"23:59:59.1", "23:59:59.6"}) {
    HarnessOptions options;
    options.clock = "23:59:30";
    HarnessClient game(options);
    StartFirstLevel(game);
    for (int i = 0; i < 3000 && game.Value("clock").rfind(openedAt, 0) != 0; ++i) game.Run(10);
    ASSERT_EQ(game.Value("clock").substr(0, openedAt.size()), openedAt);
    const int left = StateInt(game, "clockLeft");
    game.Send("key p");
    game.Run(100);
    ASSERT_TRUE(BoardHidden(ReadPage(game))) << openedAt;
    game.Run(5000);
    game.Send("press right");
    game.Run(300);
    std::vector<int> shown = {StateInt(game, "clockLeft")};
    EXPECT_LE(left - shown.front(), 1) << openedAt;
    while (game.State("waterFlowing") == "0" && shown.size() < 50) {
      game.Run(250);
      if (StateInt(game, "clockLeft") != shown.back()) shown.push_back(StateInt(game, "clockLeft"));
    }
    std::vector<int> expected;
    for (int s = shown.front(); s >= 0; --s) expected.push_back(s);
    EXPECT_EQ(shown, expected) << openedAt;
  }
}

TEST(DialogTest, QuitAnsweredNoKeepsTheClockThePieceAndTheCursor) {
  HarnessClient game;
  StartFirstLevel(game);
  game.Run(3000);
  game.Send("press left");
  game.Run(50);
  ASSERT_EQ(game.State("holding"), "1");
  game.Send("move 300 200");
  const int left = StateInt(game, "clockLeft");
  const PageView before = ReadPage(game);

  game.Send("key q");
  game.Run(30000);
  EXPECT_NE(ReadPage(game).pixels, before.pixels);
  // Neither a click nor another key answers the question.
  game.Send("press left");
  game.Send("key x");
  game.Send("key Enter");
  game.Run(500);
  EXPECT_EQ(StateInt(game, "clockLeft"), left);
  game.Send("key n");
  game.Run(200);
  EXPECT_EQ(AllButClock(ReadPage(game)), AllButClock(before));
  EXPECT_LE(left - StateInt(game, "clockLeft"), 1);
  EXPECT_EQ(game.State("holding"), "1");
  EXPECT_EQ(game.Value("mouse"), "300 200 1");
  EXPECT_EQ(game.ExitCode(), -1);
}

TEST(DialogTest, OptionsMenuGivesBackTheConfinementOfThePlayersState) {
  HarnessClient game;
  StartFirstLevel(game);
  // Opened while picking, the cursor goes back to the pick slot.
  game.Send("key O");
  game.Run(300);
  game.Send("key r");
  game.Run(200);
  EXPECT_EQ(game.Value("mouse"), "49 170 1");
  EXPECT_EQ(game.State("holding"), "0");
  // Opened while holding a piece, it goes back where it was, over the board.
  game.Send("press left");
  game.Run(50);
  game.Send("move 400 250");
  game.Send("key o");
  game.Run(300);
  game.Send("key R");
  game.Run(200);
  EXPECT_EQ(game.Value("mouse"), "400 250 1");
  EXPECT_EQ(game.State("holding"), "1");
  EXPECT_EQ(game.Send("move 600 300"), "ok 600 300");
}

TEST(DialogTest, OtherKeysDoNothing) {
  HarnessClient game;
  StartFirstLevel(game);
  game.Run(1000);
  const PageView before = ReadPage(game);
  const std::string queue = game.State("queuePos");
  for (const char* key : {"key Up", "key Left", "key F1", "key Escape", "key Enter", "key x",
                          "key 7", "key Space", "key Tab"}) {
    game.Send(key);
    game.Run(30);
  }
  EXPECT_EQ(AllButClock(ReadPage(game)), AllButClock(before));
  EXPECT_EQ(game.State("queuePos"), queue);
  EXPECT_EQ(game.State("holding"), "0");
  EXPECT_EQ(game.Value("mouse"), "49 170 1");
}

TEST(ExitTest, QuitAnsweredYesShowsTheExitScreenWhichOnlyEEnds) {
  HarnessClient game;
  StartFirstLevel(game);
  game.Send("key Q");
  game.Run(500);
  game.Send("key Y");
  game.Run(1000);
  const PageView exit = ReadPage(game);
  ASSERT_EQ(game.Value("shown"), "0");
  EXPECT_EQ(exit.At(5, 100), 4);                     // the red field
  EXPECT_EQ(exit.At(400, 200), 14);                  // the panel
  EXPECT_GT(exit.Count(280, 37, 598, 130, 0), 100);  // the panel's lines
  EXPECT_GT(exit.Count(280, 37, 598, 130, 4), 20);   // their red parts
  EXPECT_GT(exit.Count(63, 177, 250, 215, 7), 50);   // the maker's lines
  EXPECT_GT(exit.Count(84, 296, 200, 312, 12), 5);   // the E of the prompt

  for (const char* key : {"key Enter", "key Escape", "key x", "key Space"}) game.Send(key);
  game.Run(500);
  EXPECT_EQ(game.ExitCode(), -1);
  EXPECT_EQ(ReadPage(game).pixels, exit.pixels);
  EXPECT_EQ(game.Send("key e"), "ok");
  game.Run(100);
  EXPECT_EQ(game.Finish(), 0);
}

TEST(ExitTest, ClickEndsTheExitScreen) {
  HarnessClient game;
  StartFirstLevel(game);
  game.Send("key q");
  game.Send("key y");
  game.Run(1000);
  game.Send("press right");
  game.Run(100);
  EXPECT_EQ(game.Finish(), 0);
}

class PlacementTest : public ::testing::Test {
 protected:
  HarnessClient game;
  PageView board;
  Well well;

  void SetUp() override {
    StartFirstLevel(game);
    board = ReadPage(game);
    well = FindWell(board);
  }

  void PickUp() {
    game.Send("press left");
    game.Run(50);
    ASSERT_EQ(game.State("holding"), "1");
  }

  void ClickAt(int x, int y, int waitMs = 50) {
    game.Send("move " + std::to_string(x) + " " + std::to_string(y));
    game.Send("press left");
    game.Run(waitMs);
  }
};

TEST_F(PlacementTest, PickedPieceGoesOntoAnEmptyCellAndTheQueueMovesDown) {
  const std::string front = game.State("frontKind");
  const auto frontImage = board.Rect(13, 166, 51, 191);
  const auto thirdImage = board.Rect(13, 108, 51, 133);
  PickUp();
  EXPECT_EQ(game.State("heldKind"), front);
  EXPECT_EQ(game.Value("mouse"), "84 181 1");
  const PageView holding = ReadPage(game);
  EXPECT_EQ(holding.Count(13, 166, 51, 191, 0), 39 * 26);  // the pick slot is empty

  const Cell target = EmptyCellAwayFrom(board, well.cell);
  ClickAt(CellMidX(target), CellMidY(target));
  EXPECT_EQ(game.State("holding"), "0");
  EXPECT_EQ(game.State("queuePos"), "2");
  const PageView placed = ReadPage(game);
  EXPECT_EQ(placed.Corner(target), 12);
  const int x = ColX(target.c), y = RowY(target.r);
  EXPECT_EQ(placed.Rect(x, y, x + 38, y + 25), frontImage);
  EXPECT_EQ(placed.Rect(13, 166, 51, 191), thirdImage);
  EXPECT_EQ(game.Value("mouse"), "49 170 1");
}

TEST_F(PlacementTest, RefusedClicksKeepThePieceInHand) {
  const Cell target = EmptyCellAwayFrom(board, well.cell);
  struct Click {
    const char* what;
    int x, y;
  };
  const Click clicks[] = {
      {"grid line of column 2", 105, CellMidY(target)},
      {"grid line of a row", CellMidX(target), RowY(target.r)},
      {"board's first pixel column", 66, CellMidY(target)},
      {"the well", CellMidX(well.cell), CellMidY(well.cell)},
  };
  PickUp();
  const std::string held = game.State("heldKind");
  for (const Click& click : clicks) {
    ClickAt(click.x, click.y);
    EXPECT_EQ(game.State("holding"), "1") << click.what;
    EXPECT_EQ(game.State("heldKind"), held) << click.what;
    EXPECT_EQ(game.State("queuePos"), "1") << click.what;
  }
  const PageView after = ReadPage(game);
  const int x = ColX(well.cell.c), y = RowY(well.cell.r);
  EXPECT_EQ(after.Rect(x, y, x + 38, y + 25), board.Rect(x, y, x + 38, y + 25));
}

TEST_F(PlacementTest, DryPipeIsDissolvedBeforeTheNewOneGoesIn) {
  const Cell target = EmptyCellAwayFrom(board, well.cell);
  ASSERT_TRUE(PlaceFrontPieceOn(game, target));
  const auto nextImage = ReadPage(game).Rect(13, 166, 51, 191);
  game.Send("tones");

  PickUp();
  ClickAt(CellMidX(target), CellMidY(target), 300);
  // Still dissolving: the cell's border is red, the piece still in hand.
  const PageView dissolving = ReadPage(game);
  const int x = ColX(target.c), y = RowY(target.r);
  EXPECT_EQ(dissolving.Corner(target), 4);
  EXPECT_EQ(dissolving.Count(x, y, x + 38, y, 4), 39);
  EXPECT_EQ(game.State("holding"), "1");

  game.Run(1500);
  EXPECT_EQ(game.State("holding"), "0");
  EXPECT_EQ(game.State("queuePos"), "3");
  EXPECT_EQ(ReadPage(game).Rect(x, y, x + 38, y + 25), nextImage);
  // One tone a round, twenty rounds.
  int rounds = 0;
  for (const auto& [frequency, duration] : ParseTones(game.Value("tones"))) {
    if (duration != 0.2) continue;
    ++rounds;
    EXPECT_GE(frequency, 101);
    EXPECT_LE(frequency, 38 * 25 + 100);
  }
  EXPECT_EQ(rounds, 20);
}

TEST(WaterTest, FlowsFromTheWellThroughAPathAndWetPipesStay) {
  HarnessClient game;
  StartFirstLevel(game);
  PathLayer layer(game);
  while (layer.Path().size() < 3 && !layer.Stuck()) {
    layer.PlaceNext();
    ASSERT_EQ(game.State("waterFlowing"), "0") << "the countdown ran out before three pipes";
  }
  ASSERT_EQ(layer.Path().size(), 3u);
  const Cell first = layer.Path()[0];
  const Cell last = layer.Path()[2];

  while (game.State("waterFlowing") == "0") game.Run(1000);
  // The water reaches the first pipe soon after, the third one later.
  game.Run(2500);
  const PageView wet = ReadPage(game);
  EXPECT_GT(wet.Count(ColX(first.c), RowY(first.r), ColX(first.c) + 38, RowY(first.r) + 25, 9), 42);

  // A wet pipe cannot be built over.
  const std::string queueBefore = game.State("queuePos");
  // While the water flows a pass of the loop lasts a clock tick.
  game.Send("press left");
  game.Run(120);
  ASSERT_EQ(game.State("holding"), "1") << game.Value("state");
  game.Send("move " + std::to_string(CellMidX(first)) + " " + std::to_string(CellMidY(first)));
  game.Send("press left");
  game.Run(200);
  EXPECT_EQ(game.State("holding"), "1") << game.Value("state");
  EXPECT_EQ(game.State("queuePos"), queueBefore);

  for (int i = 0; i < 20 && game.State("levelOver") == "0"; ++i) game.Run(500);
  game.Run(200);  // the next pass leaves for the level end, which keeps the board on page 1
  const PageView end = ReadPage(game, 1);  // the board under the level-end box
  EXPECT_GT(end.Count(ColX(last.c), RowY(last.r), ColX(last.c) + 38, RowY(last.r) + 25, 9), 42);
  EXPECT_GT(std::stod(game.State("score")), 0);
}

TEST(WaterTest, SpaceBarSpeedsTheWaterOnlyOnceItFlows) {
  HarnessClient game;
  StartFirstLevel(game);
  PathLayer layer(game);
  while (layer.Path().size() < 6 && !layer.Stuck() && game.State("waterFlowing") == "0")
    layer.PlaceNext();
  ASSERT_GE(layer.Path().size(), 4u);
  auto wetPixels = [&] {
    const PageView page = ReadPage(game);
    return page.Count(66, 25, 611, 310, 9);
  };
  game.Send("key Space");  // during the countdown: nothing
  while (game.State("waterFlowing") == "0") game.Run(200);
  game.Run(100);
  const int start = wetPixels();
  game.Run(1000);
  const int slow = wetPixels() - start;
  EXPECT_GT(slow, 10 * 6);
  EXPECT_LT(slow, 25 * 6);
  game.Send("key Space");
  game.Run(100);
  EXPECT_TRUE(game.State("levelOver") == "1" || wetPixels() - start - slow > 40 * 6);
}

TEST(WaterTest, PieceHeldWhenTheWaterStopsIsGone) {
  HarnessClient game;
  StartFirstLevel(game);
  while (StateInt(game, "clockLeft") > 1) game.Run(250);
  game.Send("press left");
  game.Run(50);
  ASSERT_EQ(game.State("holding"), "1");
  // No pipe leads from the well: the water stops at once.
  for (int i = 0; i < 20 && game.State("levelOver") == "0"; ++i) game.Run(100);
  ASSERT_EQ(game.State("levelOver"), "1");
  game.Run(200);  // the next pass leaves for the level end
  EXPECT_EQ(game.State("holding"), "0");
  EXPECT_EQ(game.State("queuePos"), "1");
}

// Plays the first level with a laid path until the level is passed, then
// clicks a wall of the second level.
TEST(LevelChainTest, PassingLevelOneLeadsToLevelTwoWhereWallsRefuseAPiece) {
  // A start whose first level the simple path layer can pass (it cannot
  // pass every one).
  HarnessOptions options;
  options.clock = "08:00:00";
  HarnessClient game(options);
  StartFirstLevel(game);
  PathLayer layer(game);
  // Lay pipes while the countdown runs, and on while the water is far behind.
  while (!layer.Stuck() && StateInt(game, "clockLeft") > 2) layer.PlaceNext();
  ASSERT_GE(layer.Path().size(), 12u) << "the path is too short to pass the level";
  game.Send("key Space");
  for (int i = 0; i < 200 && game.State("level") == "1"; ++i) {
    if (game.State("levelOver") == "0" && game.State("waterFlowing") == "1") game.Send("key Space");
    game.Run(1000);
  }
  ASSERT_EQ(game.State("level"), "2") << "score " << game.State("score");
  // The second level's prompt, then its board: two shifting walls and three
  // stationary walls.
  game.Run(3000);
  game.Send("key Enter");
  game.Run(100);
  const PageView board = ReadPage(game);
  std::vector<Cell> walls;
  for (int c = 1; c <= 14; ++c)
    for (int r = 1; r <= 11; ++r) {
      const Cell cell{c, r};
      const int corner = board.Corner(cell);
      if (corner != 4 && corner != 12 &&
          board.Count(ColX(c), RowY(r), ColX(c) + 38, RowY(r) + 25, 9) == 0)
        walls.push_back(cell);
    }
  EXPECT_EQ(walls.size(), 5u);
  ASSERT_FALSE(walls.empty());
  game.Send("press left");
  game.Run(50);
  ASSERT_EQ(game.State("holding"), "1");
  game.Send("move " + std::to_string(CellMidX(walls[0])) + " " +
            std::to_string(CellMidY(walls[0])));
  game.Send("press left");
  game.Run(100);
  EXPECT_EQ(game.State("holding"), "1");
}

}  // namespace
}  // namespace kelvarin::testing
