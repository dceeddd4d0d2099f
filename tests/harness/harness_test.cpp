// `kelvarin --headless` end to end, through its protocol: the missing-files
// path of an empty folder, the answers of the commands, errors that never
// end the game, and the ways the program ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/resource_files.h"
#include "support/files.h"
#include "support/harness_client.h"
#include "support/png_reader.h"
#include "support/text_lines.h"

namespace kelvarin::testing {
namespace {

namespace fs = std::filesystem;

// Plays the program from outside through HarnessClient: a test sends command lines, compares the
// replies, and reads the files and the exit code the program leaves. Tests that start in an empty
// folder find the program waiting at its missing-files message, which is enough to check the
// protocol without the game's resources. Those that need the resources skip themselves when these
// are not built. ExitCode gives -1 while the program is running, and once it has ended a command
// is answered with "exit" and the code.
constexpr int PageBytes = 640 * 350;

// Compared line by line, so the two leading empty lines and the blanks that align the columns
// count.
const std::vector<std::string> MissingFilesScreen = {
    "",
    "",
    "    KELVARIN NEEDS FILES:       KELVARIN.OV0   KELVARIN.OV1",
    "                                 KELVARIN.JFT   KELVARI1.JFT",
    "                                 KELVARI2.JFT   KELVARIN.EXE",
};

HarnessOptions EmptyFolder() {
  HarnessOptions options;
  options.withResources = false;
  return options;
}

TEST(MissingFiles, EmptyFolderShowsTheMessageWaitsForAKeyAndFails) {
  HarnessClient game(EmptyFolder());
  ASSERT_EQ(game.Send("console screen.txt"), "ok");
  EXPECT_EQ(Lines(game.ReadFile("screen.txt")), MissingFilesScreen);

  EXPECT_EQ(game.Send("run 1000"), "ok 1000") << "waits for a key";
  // The reply gives the total time run so far, not the time of this command: 1000 + 500.
  EXPECT_EQ(game.Send("run 500"), "ok 1500");
  EXPECT_EQ(game.ExitCode(), -1);

  // The key only enters the buffer here; the program takes it during the run that follows, and the
  // command after that learns of the exit.
  ASSERT_EQ(game.Send("key Enter"), "ok");
  EXPECT_TRUE(StartsWith(game.Send("run 100"), "ok "));
  const std::string end = game.Send("shown");
  EXPECT_TRUE(StartsWith(end, "exit ")) << end;
  // Missing files end the program with a failure code, unlike `quit`, which gives 0.
  EXPECT_GT(game.ExitCode(), 0);
  EXPECT_EQ(end, "exit " + std::to_string(game.ExitCode()));
}

class OneFileMissing : public ::testing::TestWithParam<const char*> {};

TEST_P(OneFileMissing, ShowsTheWholeMessage) {
  if (!ResourcesBuilt())
    GTEST_SKIP() << "the resource files are not built in " << KELVARIN_GAME_DIR;
  HarnessOptions options;
  // With one file left out, the message must still list the complete set of names.
  options.resourcesLeftOut = {GetParam()};
  HarnessClient game(options);
  ASSERT_EQ(game.Send("console screen.txt"), "ok");
  EXPECT_EQ(Lines(game.ReadFile("screen.txt")), MissingFilesScreen);
  game.Send("key Space");
  game.Run(100);
  EXPECT_GT(game.Finish(), 0);
}

// One case for each entry of ResourceFiles, so a file added there is tested too.
INSTANTIATE_TEST_SUITE_P(EachResource, OneFileMissing, ::testing::ValuesIn(ResourceFiles));

TEST(Commands, AnswerWhileTheMessageWaits) {
  HarnessOptions options = EmptyFolder();
  options.clock = "09:15:30";
  HarnessClient game(options);
  EXPECT_EQ(game.Send("shown"), "ok 0");
  EXPECT_EQ(game.Send("mouse"), "ok 320 175 0");
  EXPECT_EQ(game.Send("move 700 400"), "ok 639 349");
  EXPECT_EQ(game.Send("move -3 10"), "ok 0 10");
  EXPECT_EQ(game.Send("mouse"), "ok 0 10 0");
  EXPECT_EQ(game.Send("press left"), "ok");
  EXPECT_EQ(game.Send("press right"), "ok");
  EXPECT_EQ(game.Send("pixel 0 0"), "ok 0");
  EXPECT_EQ(game.Send("pixel 639 349 1"), "ok 0");
  EXPECT_EQ(game.Send("tones"), "ok");
  EXPECT_EQ(game.Send("clock"), "ok 09:15:30.00");
  // The clock moves in tick steps: 22 ticks are 1.208 s, 23 ticks 1.263 s.
  game.Run(1250);
  // 1250 ms lie between tick 22 and tick 23, and the clock shows the earlier one.
  EXPECT_EQ(game.Send("clock"), "ok 09:15:31.20");
  EXPECT_EQ(game.Send("clock"), "ok 09:15:31.20") << "reading the clock costs no time";
  game.Run(10);
  // 1260 ms are still short of tick 23.
  EXPECT_EQ(game.Send("clock"), "ok 09:15:31.20");
  game.Run(10);
  // 1270 ms are past it, and the clock jumps by a whole tick.
  EXPECT_EQ(game.Send("clock"), "ok 09:15:31.26");
  EXPECT_EQ(game.State("score"), "0");
  EXPECT_EQ(game.ExitCode(), -1);
}

// The message stands on the character screen, so the graphics pages are still blank.
TEST(Commands, DumpWritesBothPages) {
  HarnessClient game(EmptyFolder());
  EXPECT_EQ(game.Dump(0), std::vector<unsigned char>(PageBytes, 0));
  EXPECT_EQ(game.Dump(1), std::vector<unsigned char>(PageBytes, 0));
}

TEST(Commands, ShotIsAPngOfTheWholeScreen) {
  HarnessClient game(EmptyFolder());
  ASSERT_EQ(game.Send("shot screen.png"), "ok");
  RgbImage image;
  ASSERT_TRUE(ReadPng(game.ReadFile("screen.png"), image));
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 350);
}

TEST(Commands, StateNamesEveryField) {
  HarnessClient game(EmptyFolder());
  const std::string state = game.Value("state");
  // Each name is searched with a blank before it and "=" after it, so it cannot match the tail of
  // a longer name. The blank put before the state lets the first field match as well.
  for (const char* name : {"score", "scoreNeeded", "nextBonusAt", "level", "bonusRound",
                           "levelOver", "waterFlowing", "sinkLevel", "shiftingWalls", "clockLeft",
                           "loops", "heldKind", "frontKind", "queuePos", "soundOff", "holding"})
    EXPECT_NE((" " + state).find(" " + std::string(name) + "="), std::string::npos)
        << name << " in " << state;
}

TEST(Commands, BadCommandsAreErrorsAndTheGameGoesOn) {
  HarnessClient game(EmptyFolder());
  // Besides unknown words and bad numbers, the list has an unwritable file, control bytes and very
  // long lines.
  for (const std::string& bad :
       {std::string("bogus"), std::string("pixel 99999999999999999999 1"),
        std::string("pixel 640 0"), std::string("move"), std::string("run -1"),
        std::string("run x"), std::string("key NoSuchKey"), std::string("press middle"),
        std::string("dump no_such_folder/page.bin"), std::string("\x01\x02\xff junk"),
        std::string(100000, 'z'), std::string(5000, ' ') + "x"}) {
    const std::string reply = game.Send(bad);
    EXPECT_TRUE(StartsWith(reply, "error ")) << bad.substr(0, 40) << " -> " << reply;
  }
  EXPECT_EQ(game.Send("shown"), "ok 0");
  // A total of 10 shows that the refused `run` lines let no time pass.
  EXPECT_EQ(game.Send("run 10"), "ok 10");
}

TEST(Ending, QuitEndsAtOnceWithCodeZero) {
  HarnessClient game(EmptyFolder());
  EXPECT_EQ(game.Send("quit"), "exit 0");
  EXPECT_EQ(game.ExitCode(), 0);
  // The client goes on answering with the exit code after the program is gone.
  EXPECT_EQ(game.Send("shown"), "exit 0");
}

TEST(Ending, EndOfTheCommandsEndsLikeQuit) {
  HarnessClient game(EmptyFolder());
  game.Run(20);
  // No quit and no key were sent, so the message is still waiting; running out of commands ends
  // the program with 0 all the same.
  EXPECT_EQ(game.Finish(), 0);
}

TEST(Graphics, TheGameStartsInTheGraphicsMode) {
  if (!ResourcesBuilt())
    GTEST_SKIP() << "the resource files are not built in " << KELVARIN_GAME_DIR;
  HarnessClient game;
  game.Run(5000);
  ASSERT_EQ(game.Send("shot screen.png"), "ok");
  RgbImage image;
  ASSERT_TRUE(ReadPng(game.ReadFile("screen.png"), image));
  std::size_t lit = 0;
  // Counts the pixels that are not black.
  for (std::uint32_t pixel : image.pixels) lit += pixel != 0;
  EXPECT_GT(lit, 0u) << "the monitor shows a picture";
  EXPECT_EQ(game.ExitCode(), -1);
}

TEST(Graphics, SameCommandsGiveTheSameGame) {
  if (!ResourcesBuilt())
    GTEST_SKIP() << "the resource files are not built in " << KELVARIN_GAME_DIR;
  // Starts a new program, plays the fixed commands and returns the replies with both pages. The
  // client is destroyed on return, so the first game is over before the second starts.
  auto play = [] {
    HarnessClient game;
    std::vector<std::string> replies;
    for (const char* command :
         {"run 4000", "tones", "clock", "state", "key Space", "move 100 100", "press left",
          "run 3000", "tones", "clock", "state", "mouse", "shown"})
      replies.push_back(game.Send(command));
    return std::pair(replies, std::pair(game.Dump(0), game.Dump(1)));
  };
  const auto first = play();
  const auto second = play();
  EXPECT_EQ(first.first, second.first);
  // Compared as a bool, so a failure prints the short message and not the pages' bytes.
  EXPECT_TRUE(first.second == second.second) << "the pages differ";
}

}  // namespace
}  // namespace kelvarin::testing
