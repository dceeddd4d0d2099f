// A level played through the harness with --record: the recording holds
// only the input and the time, and replayed through the command its header
// gives, it ends in the same play state and the same pages, and records the
// same again; killed mid-level, the game's recording still replays up to
// where it stopped.
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

#include "support/harness_play.h"
#include "support/process.h"
#include "support/text_lines.h"

namespace kelvarin::testing {
namespace {

// Shared by the recording runs and their replays: a replay must start at the same clock and date,
// so it changes only the arguments. The clock stands two seconds before ten o'clock on a leap day.
HarnessOptions Recording() {
  HarnessOptions options;
  options.clock = "09:59:58";
  options.date = "02-29-2024";
  options.arguments = {"--record", "game.rec"};
  return options;
}

// An empty cell well away from the well and the pipes laid from it.
Cell EmptyCellFarFrom(const PageView& page, const PathLayer& layer) {
  const Cell well = layer.WellOfBoard().cell;
  // The scan goes from the bottom row up and takes the first cell that fits, so the same board
  // gives the same cell.
  for (int r = 11; r >= 1; --r)
    for (int c = 1; c <= 14; ++c) {
      const Cell cell{c, r};
      // Distances are counted in columns plus rows. With the well at column 7, row 6, the cell at
      // column 1, row 11 is 6 + 5 = 11 away and passes; one exactly 6 away does not.
      bool far = std::abs(c - well.c) + std::abs(r - well.r) > 6 && !(cell == layer.DumpCell());
      for (const Cell laid : layer.Path())
        far = far && std::abs(c - laid.c) + std::abs(r - laid.r) > 2;
      if (far && page.Empty(cell)) return cell;
    }
  // This marks the test failed but does not stop it; the caller goes on with a default Cell.
  ADD_FAILURE() << "no empty cell far from the pipes";
  return {};
}

// Picks and placements, a click the board refuses, a pause, the options
// menu, and the space bar once the water flows.
void PlayALevel(HarnessClient& game) {
  StartFirstLevel(game);
  PathLayer layer(game);
  // What PlaceNext returns is added to the count, so a call that returns zero does not use up one
  // of the three turns; Stuck ends the loop when no progress is possible.
  for (int placed = 0; placed < 3 && !layer.Stuck();) placed += layer.PlaceNext();
  game.Send("press left");
  game.Run(120);
  const Well well = layer.WellOfBoard();
  game.Send("move " + std::to_string(CellMidX(well.cell)) + " " +
            std::to_string(CellMidY(well.cell)));
  game.Send("press left");
  game.Run(120);
  // A failed ASSERT leaves only this helper, not the test, so the caller has to look at
  // HasFatalFailure itself.
  ASSERT_EQ(game.State("holding"), "1") << "the well refuses the piece";
  // The page is read again here because the cell must be empty on the board as it stands now, with
  // the piece still held.
  const Cell aside = EmptyCellFarFrom(ReadPage(game), layer);
  game.Send("move " + std::to_string(CellMidX(aside)) + " " + std::to_string(CellMidY(aside)));
  game.Send("press left");
  game.Run(120);
  ASSERT_EQ(game.State("holding"), "0");
  game.Send("key p");
  game.Run(700);
  game.Send("press right");
  game.Run(300);
  game.Send("key o");
  game.Run(300);
  game.Send("key r");
  game.Run(200);
  for (int placed = 0; placed < 3 && !layer.Stuck();) placed += layer.PlaceNext();
  while (game.State("waterFlowing") == "0") game.Run(500);
  game.Send("key Space");
  game.Run(400);
}

struct Ending {
  std::string state;
  std::vector<unsigned char> page0, page1;
  std::string digests;
};

// Sends state and dump commands, so the game must still be running. None of them may show up in
// the recording, which is checked to hold nothing but input and time.
Ending EndingOf(HarnessClient& game) {
  return {game.Value("state"), game.Dump(0), game.Dump(1), game.PageDigests()};
}

TEST(RecordedGameTest, ReplaysThroughItsHeadersCommandToTheSameStateAndPages) {
  HarnessClient game(Recording());
  PlayALevel(game);
  if (::testing::Test::HasFatalFailure()) return;
  // Taken before quit, since a client whose game has exited answers with the exit code alone.
  const Ending played = EndingOf(game);
  EXPECT_EQ(game.Send("quit"), "exit 0");
  const std::string recording = game.ReadFile("game.rec");
  const std::vector<std::string> lines = Lines(recording);

  // Guards the fixed positions used below: the fourth line, the last four, and the tail that
  // starts after six.
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[3],
            "# replay: kelvarin --headless --clock 09:59:58 --date 02-29-2024 --script game.rec");
  for (const std::string& line : lines)
    EXPECT_TRUE(StartsWith(line, "# ") || StartsWith(line, "run ") || StartsWith(line, "key ") ||
                StartsWith(line, "move ") || StartsWith(line, "press "))
        << "only input and time: " << line;
  const std::vector<std::string> end(lines.end() - 4, lines.end());
  EXPECT_EQ(end[0], "# end exit 0");
  EXPECT_EQ(end[1], "# end state " + played.state);
  EXPECT_EQ(end[2], "# end pages " + played.digests);
  EXPECT_TRUE(StartsWith(end[3], "# end scores ")) << end[3];
  EXPECT_EQ(end[3].size(), std::string("# end scores ").size() + 16) << "the table's digest";

  HarnessOptions replay = Recording();
  replay.arguments = {"--script", "game.rec", "--record", "again.rec"};
  // The added commands run once the recorded input is used up, so they report the state and pages
  // the replay ended in. The dumps have relative names and land in the game's folder, where
  // ReadFile finds them.
  replay.files = {{"game.rec", recording + "state\ndump end0.dump 0\ndump end1.dump 1\n"}};
  HarnessClient again(replay);
  std::string reply, state;
  while (!StartsWith(reply = again.NextReply(), "exit ")) {
    ASSERT_TRUE(StartsWith(reply, "ok")) << reply;
    // Dropping the three characters of "ok " leaves the same text that Value gave for the played
    // state.
    if (StartsWith(reply, "ok score=")) state = reply.substr(3);
  }
  EXPECT_EQ(state, played.state);
  EXPECT_EQ(again.ReadFile("end0.dump"), std::string(played.page0.begin(), played.page0.end()));
  EXPECT_EQ(again.ReadFile("end1.dump"), std::string(played.page1.begin(), played.page1.end()));
  // Recorded again as it replays, it is the same recording.
  const std::vector<std::string> rerecorded = Lines(again.ReadFile("again.rec"));
  // The first six lines are left out, among them the replay command, which names a recording file.
  EXPECT_EQ(std::vector<std::string>(rerecorded.begin() + 6, rerecorded.end()),
            std::vector<std::string>(lines.begin() + 6, lines.end()));
}

TEST(RecordedGameTest, AGameKilledMidLevelReplaysUpToWhereItStopped) {
  HarnessClient game(Recording());
  StartFirstLevel(game);
  PathLayer layer(game);
  for (int placed = 0; placed < 4 && !layer.Stuck();) placed += layer.PlaceNext();
  game.Run(3000);
  const Ending played = EndingOf(game);
  EXPECT_EQ(game.Kill(), 128 + 9);
  const std::string recording = game.ReadFile("game.rec");
  EXPECT_EQ(recording.find("# end"), std::string::npos) << "a killed game writes no end";

  // With neither script nor record options the replay takes its lines from the client, one reply
  // each, and stays alive after the last so that its ending can be read.
  HarnessOptions replay = Recording();
  replay.arguments = {};
  HarnessClient again(replay);
  for (const std::string& line : Lines(recording))
    if (!StartsWith(line, "#")) {
      ASSERT_TRUE(StartsWith(again.Send(line), "ok")) << line;
    }
  const Ending replayed = EndingOf(again);
  EXPECT_EQ(replayed.state, played.state);
  EXPECT_EQ(replayed.page0, played.page0);
  EXPECT_EQ(replayed.page1, played.page1);
}

// The words after "kelvarin" of the header line that starts with start.
std::vector<std::string> HeaderCommand(const std::vector<std::string>& lines,
                                       const std::string& start) {
  for (const std::string& line : lines)
    if (StartsWith(line, start)) {
      std::istringstream words(line.substr(start.size()));
      std::vector<std::string> command(std::istream_iterator<std::string>(words), {});
      if (!command.empty() && command.front() == "kelvarin")
        return {command.begin() + 1, command.end()};
    }
  ADD_FAILURE() << "no header line " << start;
  return {};
}

// The header's commands, copied as they stand and run in the recording's
// folder, replay it and verify it, whatever its name: one that starts with
// "-" is not taken for an option.
TEST(RecordedGameTest, TheHeadersCommandsPlayTheRecordingWhateverItsName) {
  for (const std::string name : {"game.rec", "-x.rec"}) {
    HarnessOptions options = Recording();
    options.arguments = {"--record", name};
    HarnessClient game(options);
    game.Run(3000);
    game.Send("press left");
    game.Run(2000);
    EXPECT_EQ(game.Send("quit"), "exit 0") << name;
    const std::vector<std::string> header = Lines(game.ReadFile(name));
    for (const std::string start : {"# replay: ", "#  check: "}) {
      ProcessStart run;
      run.program = KELVARIN_HEADLESS_BINARY;
      run.arguments = HeaderCommand(header, start);
      run.folder = game.Folder();
      run.output.file = run.folder / "said.txt";
      run.errorToOutput = true;
      EXPECT_EQ(WaitForExit(StartProcess(run), std::chrono::seconds(60)), 0)
          << name << ", " << start << FileBytes(run.output.file);
    }
  }
}

}  // namespace
}  // namespace kelvarin::testing
