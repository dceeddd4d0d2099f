#include "run/run_game.h"

#include <cstdio>

#include "devices/headless/headless_device.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "game/game.h"
#include "shell/harness_state.h"
#include "shell/startup.h"

namespace kelvarin {

int ExitCode(const ProgramEnd& end) {
  if (!end.message.empty()) std::fprintf(stderr, "%s\n", end.message.c_str());
  return end.code;
}

int RunGame(Device& host, HeadlessDevice* harness) {
  Machine pc(host);
  Game game(pc);
  if (harness) {
    harness->Attach(pc);
    harness->SetStateReporter([&game] { return DescribeState(game.state); });
  }
  try {
    StartUp(game);
  } catch (const ProgramEnd& end) {
    if (harness) harness->ReportEnd(end.code);
    return ExitCode(end);
  }
}

}  // namespace kelvarin
