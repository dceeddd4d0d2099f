// The numbers of the status line, the countdown by level, the hit test of a
// placing click and the countdown time kept over a dialog.
#include <gtest/gtest.h>

#include <string>

#include "board/cells.h"
#include "game/game.h"
#include "game/play_screen.h"
#include "platform/clock.h"
#include "shell/level_loop.h"
#include "support/fake_device.h"

namespace kelvarin {
namespace {

TEST(NumberTextTest, BlankBeforeEveryNumberThatIsNotNegative) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c : {Case{0, " 0"}, Case{250, " 250"}, Case{8000, " 8000"}, Case{40, " 40"},
                        Case{-20, "-20"}, Case{-1, "-1"}, Case{1234567890, " 1234567890"}}) {
    EXPECT_EQ(NumberText(c.value), c.text) << c.value;
  }
}

TEST(CountdownTest, SecondsByLevel) {
  struct Case {
    int level, bonusRound, seconds;
  };
  for (const Case& c :
       {Case{1, 0, 40}, Case{3, 0, 40}, Case{4, 0, 35}, Case{7, 0, 35}, Case{8, 0, 30},
        Case{12, 0, 30}, Case{13, 0, 25}, Case{19, 0, 25}, Case{20, 0, 20}, Case{25, 0, 20},
        Case{26, 0, 15}, Case{29, 0, 15}, Case{30, 0, 10}, Case{55, 0, 10}, Case{200, 0, 10},
        // A bonus round keeps the level before it.
        Case{12, 1, 20}, Case{2, 1, 20}, Case{40, 1, 20}}) {
    EXPECT_EQ(CountdownSeconds(c.level, c.bonusRound), c.seconds)
        << "level " << c.level << (c.bonusRound ? " bonus round" : "");
  }
}

class ShellTest : public ::testing::Test {
 protected:
  testing::FakeDevice device;
  Machine pc{device};
  Game game{pc};

  void SetUp() override { FillCoordinateTables(game); }
};

TEST_F(ShellTest, ClickHitsACellOnlyInsideItsGridLines) {
  struct Case {
    int x, y;
    bool hit;
    int c, r;
  };
  for (const Case& k : {
           Case{104, 40, true, 1, 1},   // last pixel of column 1
           Case{105, 40, false, 0, 0},  // the grid line of column 2
           Case{106, 40, true, 2, 1},
           Case{66, 40, false, 0, 0},  // the board's first pixel column
           Case{67, 40, true, 1, 1},
           Case{611, 40, true, 14, 1},
           Case{80, 25, false, 0, 0},  // the first row's grid line
           Case{80, 26, true, 1, 1},
           Case{80, 50, true, 1, 1},
           Case{80, 51, false, 0, 0},
           Case{80, 310, true, 1, 11},
           Case{80, 311, false, 0, 0},  // below the board
           Case{320, 200, true, 7, 7},
       }) {
    int c = -1, r = -1;
    EXPECT_EQ(HitCell(game, k.x, k.y, c, r), k.hit) << "(" << k.x << ", " << k.y << ")";
    if (k.hit) {
      EXPECT_EQ(c, k.c) << "(" << k.x << ", " << k.y << ")";
      EXPECT_EQ(r, k.r) << "(" << k.x << ", " << k.y << ")";
    }
  }
}

TEST_F(ShellTest, DialogDuringTheCountdownSetsTheGameClockBack) {
  game.state.waterFlowing = 0;
  const std::string opened = ClockTimeString(pc);
  SaveCountdownTime(game);
  device.now += 75LL * 1000000;  // the dialog stays open 75 seconds
  RestoreCountdownTime(game);
  EXPECT_EQ(ClockTimeString(pc), opened);
  // The host's own clock is left alone.
  EXPECT_EQ(device.TimeOfDay(), device.dayStart + device.now);
}

TEST_F(ShellTest, DialogWhileTheWaterFlowsLeavesTheTimeOfDay) {
  game.state.waterFlowing = 1;
  game.state.savedTime = "01:02:03";
  SaveCountdownTime(game);
  EXPECT_EQ(game.state.savedTime, "01:02:03");
  device.now += 75LL * 1000000;
  const std::string before = ClockTimeString(pc);
  RestoreCountdownTime(game);
  EXPECT_EQ(ClockTimeString(pc), before);
}

}  // namespace
}  // namespace kelvarin
