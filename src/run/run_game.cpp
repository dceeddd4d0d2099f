/*
 * Builds the machine and the game outside the try block, so that both are still alive when a
 * thrown ProgramEnd is caught, the watch is told its code and its message is printed.
 */
#include "run/run_game.h"

#include <cstdio>

#include "game/game.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "shell/startup.h"

namespace kelvarin {

int ExitCode(const ProgramEnd& end) {
  if (!end.message.empty()) std::fprintf(stderr, "%s\n", end.message.c_str());
  return end.code;
}

int RunGame(Device& host, const GameWatch& watch, const Disk& disk) {
  Machine pc(host);
  pc.disk = disk;
  Game game(pc);
  if (watch.started) watch.started(game);
  try {
    StartUp(game);
  } catch (const ProgramEnd& end) {
    if (watch.ended) watch.ended(game, end.code);
    return ExitCode(end);
  }
}

}  // namespace kelvarin
