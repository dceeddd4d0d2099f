// The title's moment, played in-process through the harness: the finished
// title stays on the monitor for 36 ticks before the play screen replaces
// it, and input that comes meanwhile waits in the buffers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/game.h"
#include "harness/headless_run.h"
#include "platform/program_end.h"
#include "shell/startup.h"
#include "support/files.h"

namespace kelvarin::testing {
namespace {

constexpr int StepMs = 5;
constexpr int ScriptMs = 3500;  // past the play screen, before the prompt reads any input
constexpr int InputAtMs = 2000;
constexpr double TickMs = 1000.0 / TicksPerSecond;

// Each step lets time pass and then looks at what the monitor shows: the
// shown page and, on both pages, two corners of the title's yellow panel.
constexpr const char* Looks[] = {"shown", "pixel 190 40 0", "pixel 430 290 0", "pixel 190 40 1",
                                 "pixel 430 290 1"};

std::string Script() {
  std::string script;
  for (int ms = StepMs; ms <= ScriptMs; ms += StepMs) {
    script += "run " + std::to_string(StepMs) + "\n";
    for (const char* look : Looks) script += std::string(look) + "\n";
    if (ms == InputAtMs) script += "key x\npress left\n";
  }
  return script;
}

TEST(TitleTest, StaysThirtySixTicksWhileInputWaitsInTheBuffers) {
  CurrentTempFolder folder;
  CopyResources(folder.Path());
  HeadlessRun run(Script());
  Game game(run.pc);
  EXPECT_THROW(StartUp(game), ProgramEnd) << "the commands end the game";

  // The replies come one a command, in order; after the input's two.
  const std::vector<std::string> replies = run.Replies();
  int panelFrom = -1, panelTo = -1;
  std::size_t at = 0;
  for (int ms = StepMs; ms <= ScriptMs && at + 6 <= replies.size(); ms += StepMs, at += 6) {
    const int page = replies[at + 1] == "ok 1" ? 1 : 0;
    const bool panel =
        replies[at + 2 + 2 * page] == "ok 14" && replies[at + 3 + 2 * page] == "ok 14";
    if (panel && panelFrom < 0) panelFrom = ms;
    if (!panel && panelFrom >= 0 && panelTo < 0) panelTo = ms;
    if (ms == InputAtMs) at += 2;
  }
  ASSERT_GE(panelFrom, 0) << "the title's panel was never shown";
  ASSERT_GE(panelTo, 0) << "the play screen never replaced the title";
  EXPECT_NEAR(panelTo - panelFrom, 36 * TickMs, TickMs);

  // The play screen is up, and the key and the press are still waiting.
  EXPECT_EQ(run.pc.surface.displayedPage, Page0Offset);
  ASSERT_EQ(run.pc.keyboard.keys.size(), 1u);
  EXPECT_EQ(run.pc.keyboard.keys.front().character, 'x');
  EXPECT_EQ(run.pc.mouse.presses[LeftButton], 1);
}

}  // namespace
}  // namespace kelvarin::testing
