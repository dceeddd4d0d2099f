// kelvarin_loop_player: plays a first level whose water runs twice through a
// cross pipe (a loop), through the harness with --record, and keeps the
// recording; then plays the game on to its end: the level end, the initials
// when asked, the score board, no new game, the exit screen.
//   kelvarin_loop_player CLOCK OUT.rec
// The loop is a square of four cells beside the well: the cross where the
// water comes in, then three bends that lead it round into the cross again
// from the side. Each piece from the queue goes where it is one of those,
// else onto a dump cell far away. A start clock whose queue does not bring
// them in time is passed over for the next second's, so the same build
// always makes the same recording.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "hosts/common/start_clock.h"
#include "support/harness_client.h"
#include "support/harness_play.h"

namespace {

using namespace kelvarin;
using namespace kelvarin::testing;

struct Target {
  Cell cell;
  Openings wanted;
};

Openings Open(std::initializer_list<Side> sides) {
  Openings openings;
  for (const Side side : sides) openings.open[side] = true;
  return openings;
}

bool Same(const Openings& a, const Openings& b) {
  for (int side = 0; side < 4; ++side)
    if (a.open[side] != b.open[side]) return false;
  return true;
}

// The square beside the well, turning to side: the cross, then the bends.
std::vector<Target> LoopBeside(const Well& well, Side turn) {
  const Side on = well.out, back = Opposite(on), away = Opposite(turn);
  const Cell cross = Beside(well.cell, on);
  return {{cross, Open({Up, Right, Down, Left})},
          {Beside(cross, on), Open({back, turn})},
          {Beside(Beside(cross, on), turn), Open({away, back})},
          {Beside(cross, turn), Open({on, away})}};
}

// Plays the game from the level end to the exit screen and past it.
void PlayToTheEnd(HarnessClient& game) {
  for (int step = 0; step < 400 && game.ExitCode() < 0; ++step) {
    if (InitialsAsked(game))
      game.Send("text LPS");
    else if (ScoreboardShown(game))
      game.Send("key Space");
    else if (PlayAgainAsked(game))
      game.Send("key n");
    else if (ExitScreenShown(game))
      game.Send("key e");
    game.Run(500);
  }
}

// One try from a start clock: true, with the recording, when the water ran
// round the loop.
bool TryLoop(const std::string& clock, std::string& recording) {
  HarnessOptions options;
  options.clock = clock;
  options.date = "12-24-2026";
  options.arguments = {"--record", "loop.rec"};
  HarnessClient game(options);
  StartFirstLevel(game);
  const PageView board = ReadPage(game);
  const Well well = FindWell(board);
  std::vector<Target> loop;
  for (const Side turn : {well.out == Up || well.out == Down ? Left : Up,
                          well.out == Up || well.out == Down ? Right : Down}) {
    loop = LoopBeside(well, turn);
    bool free = true;
    for (const Target& target : loop) free = free && board.Empty(target.cell);
    if (free) break;
    loop.clear();
  }
  if (loop.empty()) return false;
  const Cell dump = {well.cell.c <= 7 ? 14 : 1, well.cell.r <= 6 ? 11 : 1};
  std::vector<bool> laid(loop.size(), false);
  bool dumped = false;
  for (int piece = 0; piece < 60 && game.State("waterFlowing") == "0"; ++piece) {
    const Openings front = OpeningsAt(ReadPage(game), 13, 166);
    std::size_t at = 0;
    while (at < loop.size() && (laid[at] || !Same(front, loop[at].wanted))) ++at;
    if (at < loop.size()) {
      laid[at] = PlaceFrontPieceOn(game, loop[at].cell);
    } else {
      dumped = PlaceFrontPieceOn(game, dump, dumped ? 1500 : 120) || dumped;
    }
    if (std::find(laid.begin(), laid.end(), false) == laid.end()) break;
  }
  if (std::find(laid.begin(), laid.end(), false) != laid.end()) return false;
  RunUntil(
      game, [&] { return game.State("waterFlowing") == "1"; }, 60000);
  game.Send("key Space");
  RunUntil(
      game, [&] { return game.State("loops") != "0" || LevelOverShown(game); }, 60000);
  if (game.State("loops") == "0") return false;
  PlayToTheEnd(game);
  if (game.ExitCode() != 0) return false;
  recording = game.ReadFile("loop.rec");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::int64_t start = 0;
  if (argc != 3 || !ParseClockOption(argv[1], start)) {
    std::fprintf(stderr, "usage: kelvarin_loop_player HH:MM:SS OUT.rec\n");
    return 2;
  }
  for (int tries = 0; tries < 60; ++tries, start += 1000000) {
    std::string recording;
    if (!TryLoop(ClockText(start), recording)) continue;
    std::ofstream(argv[2], std::ios::binary) << recording;
    std::printf("a loop from --clock %s\n", ClockText(start).c_str());
    return 0;
  }
  std::fprintf(stderr, "kelvarin_loop_player: no loop in 60 start clocks\n");
  return 1;
}
