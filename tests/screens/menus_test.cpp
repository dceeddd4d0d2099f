// The options menu and the directions pages, played through the harness.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/harness_client.h"

namespace kelvarin::testing {
namespace {

// Drives the game through a text-command client: keys are sent, game time is advanced with Run,
// and state values, pixels, whole-screen dumps and started tones are read back. GoogleTest builds
// a new fixture, and so a new client, for each test, which is why the tests begin with
// StartCountdown. Most then take a dump or a clock reading, open a menu or page, leave it, and
// compare with what they took.
class MenusTest : public ::testing::Test {
 protected:
  HarnessClient game;

  // Through the title and the level-start prompt into the countdown of
  // level 1.
  void StartCountdown() {
    game.Run(4000);
    ASSERT_EQ(game.Send("press left"), "ok");
    game.Run(200);
    ASSERT_EQ(game.State("waterFlowing"), "0");
    ASSERT_EQ(game.State("level"), "1");
  }

  int ClockLeft() { return std::stoi(game.State("clockLeft")); }

  // An ASSERT that fails here returns from this helper only; the calling test goes on to its next
  // statement.
  void Key(const std::string& key) { ASSERT_EQ(game.Send("key " + key), "ok"); }

  // The frequencies of the tones started since the last look.
  std::vector<std::string> Tones() {
    std::string reply = game.Value("tones");
    std::vector<std::string> tones;
    size_t start = 0;
    while (start < reply.size()) {
      size_t end = reply.find(' ', start);
      if (end == std::string::npos) end = reply.size();
      // Splits at spaces and skips empty parts: "300:0.3" has no space, so end becomes 7 and the
      // whole text is one entry. An empty reply gives an empty list.
      if (end > start) tones.push_back(reply.substr(start, end - start));
      start = end + 1;
    }
    return tones;
  }
};

TEST_F(MenusTest, MenuStopsTheCountdownAndGivesTheScreenBack) {
  StartCountdown();
  game.Run(5000);
  const int left = ClockLeft();
  const std::vector<unsigned char> before = game.Dump();

  Key("o");
  game.Run(500);
  EXPECT_EQ(game.Pixel(170, 80), 8) << "the dark grey panel";
  // Longer than the whole 40-second countdown, so a clock that ran on under the menu would have
  // reached zero.
  game.Run(60000);
  Key("r");
  game.Run(300);

  EXPECT_EQ(game.Dump(), before);
  EXPECT_NEAR(ClockLeft(), left, 1);
  game.Run(2000);
  // With left at 35, this accepts 32 to 34.
  EXPECT_NEAR(ClockLeft(), left - 2, 1) << "the countdown runs on";
}

TEST_F(MenusTest, ToggleSoundTwiceSoundsOnlyAfterTheSecond) {
  StartCountdown();
  Key("o");
  game.Run(500);
  // The result is dropped on purpose: reading the tones clears them, so the next look covers only
  // the first toggle.
  Tones();
  Key("t");
  game.Run(2500);
  EXPECT_EQ(game.State("soundOff"), "1");
  EXPECT_TRUE(Tones().empty());
  Key("T");
  game.Run(2500);
  EXPECT_EQ(game.State("soundOff"), "0");
  EXPECT_EQ(Tones(), std::vector<std::string>{"300:0.3"});
}

TEST_F(MenusTest, WithTheSoundOffNoToneIsHeardThroughAWholeLevel) {
  StartCountdown();
  Key("o");
  game.Run(500);
  Key("t");
  game.Run(2500);
  Key("r");
  game.Run(300);
  Tones();
  // The countdown runs out, the water meets a dead end, the level ends and
  // the game is over; the play-again question waits.
  game.Run(120000);
  EXPECT_TRUE(Tones().empty());
  EXPECT_EQ(game.State("waterFlowing"), "0");
}

TEST_F(MenusTest, BossKeyBlanksTheScreenUntilAKey) {
  StartCountdown();
  const std::vector<unsigned char> before = game.Dump();
  Key("o");
  game.Run(500);
  Key("b");
  game.Run(1000);
  const std::vector<unsigned char> boss = game.Dump();
  EXPECT_TRUE(std::all_of(boss.begin(), boss.end(), [](unsigned char c) { return c == 0; }));
  // The reply ends in the cursor flag, as in "49 170 1": 1 when shown, 0 when hidden.
  EXPECT_EQ(game.Value("mouse").back(), '0') << "no cursor";
  game.Run(5000);
  EXPECT_EQ(game.Dump(), boss) << "it stays black";
  Key("x");
  game.Run(300);
  // The dump dates from before the menu was opened, so the key must lead back to the game and not
  // to the menu.
  EXPECT_EQ(game.Dump(), before);
  EXPECT_EQ(game.Value("mouse").back(), '1');
}

TEST_F(MenusTest, HighScoresShowTheBoardAndComeBackToTheMenu) {
  StartCountdown();
  Key("o");
  game.Run(500);
  Key("h");
  game.Run(500);
  EXPECT_EQ(game.Pixel(170, 80), 1) << "the score board on blue";
  Key("Enter");
  game.Run(500);
  EXPECT_EQ(game.Pixel(170, 80), 8) << "the menu again";
  Key("r");
  game.Run(300);
  EXPECT_NE(game.Pixel(170, 80), 8);
}

TEST_F(MenusTest, DirectionsTakeSevenPageTurnsAndLeaveThePageAsItWas) {
  StartCountdown();
  ASSERT_EQ(game.Send("press left"), "ok");  // pick up the bottom piece
  game.Run(100);
  ASSERT_EQ(game.State("holding"), "1");
  const std::string held = game.State("heldKind");
  const std::vector<unsigned char> before = game.Dump();
  const int left = ClockLeft();

  Key("d");
  // The page is checked before its key is sent, so the seventh Space closes the last page.
  for (int turn = 1; turn <= 7; ++turn) {
    game.Run(500);
    EXPECT_EQ(game.Pixel(70, 28), 1) << "page " << turn << " is up";
    Key("Space");
  }
  game.Run(300);
  EXPECT_EQ(game.Dump(), before);
  EXPECT_EQ(game.State("holding"), "1");
  EXPECT_EQ(game.State("heldKind"), held);
  EXPECT_NEAR(ClockLeft(), left, 1);
}

TEST_F(MenusTest, KeysPressedBeforeAPageTurnIsReadyDoNotTurnIt) {
  StartCountdown();
  const std::vector<unsigned char> before = game.Dump();
  // Three keys typed at once: the page turn drains them, so they turn one
  // page at most.
  Key("d");
  Key("a");
  Key("b");
  Key("c");
  game.Run(2000);
  for (int turn = 1; turn <= 6; ++turn) {
    Key("Space");
    game.Run(500);
  }
  // From page 1, six turns reach page 7. Had the typed keys turned even one page, the sixth Space
  // would already have closed the directions and this would fail.
  EXPECT_NE(game.Dump(), before) << "still on the last page";
  Key("Space");
  game.Run(300);
  EXPECT_EQ(game.Dump(), before);
}

}  // namespace
}  // namespace kelvarin::testing
