// The score file at start-up, through the harness: a first start makes the
// default table, and a start never touches a table that is there.
#include <gtest/gtest.h>

#include <string>

#include "platform/strings.h"
#include "scores/score_file.h"
#include "support/harness_client.h"

namespace kelvarin::testing {
namespace {

std::string Scrambled(std::string text) {
  ScrambleText(text, ScoreKey());
  return text;
}

std::string DefaultTable() {
  std::string bytes;
  for (int k = 0; k < 10; ++k)
    bytes += Scrambled("___") + "," + Scrambled("0") + "," + Scrambled("0") + "," +
             Scrambled("--/--/---") + "\r\n";
  return bytes;
}

// Runs a start of the game through the title into the first level.
std::string ScoreFileAfterAStart(const HarnessOptions& options) {
  HarnessClient game(options);
  game.Run(4000);
  EXPECT_EQ(game.State("level"), "1");
  return game.ReadFile("KELVARIN.SCR");
}

TEST(ScoreFileAtStartTest, FirstStartMakesTheDefaultTable) {
  EXPECT_EQ(ScoreFileAfterAStart({}), DefaultTable());
}

TEST(ScoreFileAtStartTest, LaterStartsLeaveTheTableByteForByte) {
  std::string rewritten = DefaultTable();
  rewritten.replace(0, 3, Scrambled("ABC"));
  for (const std::string& table : {DefaultTable(), rewritten, std::string(), std::string("junk")}) {
    HarnessOptions options;
    options.files = {{"KELVARIN.SCR", table}};
    EXPECT_EQ(ScoreFileAfterAStart(options), table);
  }
}

}  // namespace
}  // namespace kelvarin::testing
