// The headless host's virtual clock: time passes only in the game's waits,
// as far as `run` has granted, and each `run` is answered once the game
// needs time beyond its grant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "headless_run.h"
#include "hosts/common/virtual_clock.h"
#include "hosts/headless/harness_commands.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/program_end.h"
#include "platform/speaker.h"

namespace kelvarin {
namespace {

using testing::HeadlessRun;
using Lines = std::vector<std::string>;

// Runs the headless device on a script of commands and checks its virtual clock, its replies and
// the way it ends. A test hands HeadlessRun the script, makes the calls a game would make, and
// compares Now() and Replies() with exact values. Moments are in microseconds while `run` grants
// milliseconds, so `run 10` lets the clock reach 10000. A wait that finds the script used up
// throws ProgramEnd, which EndCode turns into a number. GrantRealTime is tested apart from the
// device, on a bare VirtualClock.
constexpr std::int64_t Noon = 12LL * 3600 * 1000000;

// Runs f, which must end the program; the code it ended with.
template <typename F>
int EndCode(F f) {
  try {
    f();
  } catch (const ProgramEnd& end) {
    return end.code;
  }
  // ADD_FAILURE notes the failure and goes on, as a function that returns int needs; FAIL would
  // return without a value. The -1 differs from the 0 the callers expect.
  ADD_FAILURE() << "the program did not end";
  return -1;
}

TEST(VirtualTime, StandsStillOutsideWaits) {
  HeadlessRun run("run 1000\n");
  EXPECT_EQ(run.device.Now(), 0);
  EXPECT_EQ(run.device.Now(), 0);
  run.device.WaitUntil(run.pc, 2500);
  EXPECT_EQ(run.device.Now(), 2500);
  EXPECT_EQ(run.device.Now(), 2500);
}

TEST(VirtualTime, WaitToTheEndOfTheGrantDoesNotAnswerTheRun) {
  HeadlessRun run("run 10\n");
  run.device.WaitUntil(run.pc, 10000);
  EXPECT_EQ(run.device.Now(), 10000);
  EXPECT_EQ(run.Replies(), Lines{});
}

TEST(VirtualTime, RunIsAnsweredWhenTheGameNeedsMoreThanItGranted) {
  HeadlessRun run("run 10\nshown\nrun 5\n");
  run.device.WaitUntil(run.pc, 4000);
  // On the way to 12000 the clock stops at 10000: `run 10` is answered, `shown` is answered, and
  // `run 5` moves the limit to 15000.
  run.device.WaitUntil(run.pc, 12000);
  // The game waited at the end of the first grant while `shown` was read.
  EXPECT_EQ(run.device.Now(), 12000);
  EXPECT_EQ(run.Replies(), (Lines{"ok 10", "ok 0"}));
  // One microsecond past the limit is enough to answer `run 5`. The reply gives the moment
  // reached, 15 ms, not the 5 ms of that run.
  EXPECT_EQ(EndCode([&] { run.device.WaitUntil(run.pc, 15001); }), 0);
  EXPECT_EQ(run.Replies(), (Lines{"ok 10", "ok 0", "ok 15"}));
  EXPECT_EQ(run.device.Now(), 15000);
}

TEST(VirtualTime, CommandsAreReadOnlyWhenTheGameNeedsTime) {
  HeadlessRun run("key a\nrun 1\n");
  EXPECT_TRUE(run.pc.keyboard.keys.empty());
  run.device.WaitUntil(run.pc, 1000);
  ASSERT_EQ(run.pc.keyboard.keys.size(), 1u);
  EXPECT_EQ(run.pc.keyboard.keys.front().character, 'a');
  // `run 1` has no answer yet, because 1000 is still within its grant.
  EXPECT_EQ(run.Replies(), Lines{"ok"});
}

TEST(VirtualTime, AZeroRunIsAnsweredAtOnce) {
  HeadlessRun run("run 0\nrun 0\n");
  EXPECT_EQ(EndCode([&] { run.device.WaitUntil(run.pc, 1); }), 0);
  EXPECT_EQ(run.Replies(), (Lines{"ok 0", "ok 0"}));
}

TEST(VirtualTime, WaitsForThePastReturnAtOnce) {
  HeadlessRun run("run 5\n");
  run.device.WaitUntil(run.pc, 3000);
  // 1000 lies behind the clock, which must not be turned back.
  run.device.WaitUntil(run.pc, 1000);
  EXPECT_EQ(run.device.Now(), 3000);
}

TEST(VirtualTime, TickWaitEndsOnTheTick) {
  HeadlessRun run("run 2000\n");
  WaitTicks(run.pc, 1);
  EXPECT_EQ(run.device.Now(), MomentOfTick(1));
  EXPECT_EQ(TickCount(run.pc), 1u);
  // WaitTicks counts from the present tick: 1 and 18 more make 19.
  WaitTicks(run.pc, 18);
  EXPECT_EQ(run.device.Now(), MomentOfTick(19));
  EXPECT_EQ(TickCount(run.pc), 19u);
}

TEST(VirtualTime, TickWaitsAcrossManyRuns) {
  // A one-second wait lasts through about a hundred 10 ms runs, each
  // answered as the wait goes on past it.
  std::string script;
  for (int i = 0; i < 120; ++i) script += "run 10\n";
  HeadlessRun run(script);
  WaitSeconds(run.pc, 1);
  EXPECT_EQ(run.device.Now(), MomentOfTick(18));
  // The division counts the 10 ms grants used up whole. The run in which the wait ends is still
  // open, so it has no reply. This holds as long as tick 18 does not fall exactly on a multiple of
  // 10 ms.
  EXPECT_EQ(run.Replies().size(), static_cast<std::size_t>(MomentOfTick(18) / 10000));
}

TEST(VirtualTime, EachLookAtTheInputTakesOneMillisecond) {
  HeadlessRun run("run 100\n");
  // 100 looks of 1000 microseconds use the grant to its last microsecond and still leave the run
  // open; the next look is the one that needs more.
  for (int i = 0; i < 100; ++i) LookAtInput(run.pc);
  EXPECT_EQ(run.device.Now(), 100000);
  EXPECT_EQ(run.Replies(), Lines{});
  EXPECT_EQ(EndCode([&] { LookAtInput(run.pc); }), 0);
  EXPECT_EQ(run.Replies(), Lines{"ok 100"});
}

TEST(VirtualTime, EachReadOfTheTimeOfDayCostsFiftyMicroseconds) {
  HeadlessRun run("run 1\n");
  const std::int64_t first = run.device.TimeOfDay();
  const std::int64_t second = run.device.TimeOfDay();
  // The cost is taken before the time is read, so the first read gives noon plus 50 rather than
  // noon itself.
  EXPECT_EQ(first, Noon + 50);
  EXPECT_EQ(second, Noon + 100);
  EXPECT_EQ(run.device.Now(), 100);
}

TEST(VirtualTime, ReadsOfTheTimeOfDayUseUpTheGrant) {
  // 20 reads fit into one millisecond; the 21st waits for the next run.
  HeadlessRun run("run 1\nclock\n");
  for (int i = 0; i < 20; ++i) run.device.TimeOfDay();
  EXPECT_EQ(run.Replies(), Lines{});
  EXPECT_EQ(EndCode([&] { run.device.TimeOfDay(); }), 0);
  // The clock stands 1 ms past noon here, too little to show in hundredths of a second.
  EXPECT_EQ(run.Replies(), (Lines{"ok 1", "ok 12:00:00.00"}));
}

TEST(VirtualTime, ClockCommandCostsNoTime) {
  HeadlessRun run("clock\nclock\nrun 1\n");
  // Both `clock` commands are read while this call waits for its 50 microseconds; a cost of their
  // own would show in the result.
  EXPECT_EQ(run.device.TimeOfDay(), Noon + 50);
  EXPECT_EQ(run.Replies(), (Lines{"ok 12:00:00.00", "ok 12:00:00.00"}));
}

TEST(VirtualTime, TimeOfDayStartsAtTheClockOptionAndPassesMidnight) {
  HeadlessOptions options;
  options.clockStart = (23 * 3600 + 59 * 60 + 59) * 1000000LL;
  HeadlessRun run("run 2000\n", options);
  run.device.WaitUntil(run.pc, 1500000);
  // 23:59:59 and 1.5 seconds pass midnight by half a second, 500000, and the read itself adds 50.
  EXPECT_EQ(run.device.TimeOfDay(), 500050);
}

TEST(VirtualTime, DateIsTheDateOption) {
  HeadlessOptions options;
  options.date = {2, 29, 1996};
  // With an empty script a wait would end the program, so this also shows that asking for the date
  // takes no virtual time.
  HeadlessRun run("", options);
  EXPECT_EQ(DateString(run.pc), "02-29-1996");
}

TEST(VirtualTime, SameCommandsGiveTheSameClockReadings) {
  const std::string script = "run 7\nclock\nrun 3\nclock\n";
  auto readings = [&] {
    HeadlessRun run(script);
    std::vector<float> seconds;
    EndCode([&] {
      // The loop has no exit of its own. Each look takes 1 ms, so the 10 ms granted in all run out
      // and ProgramEnd leaves it.
      for (;;) {
        seconds.push_back(SecondsSinceMidnight(run.pc));
        LookAtInput(run.pc);
      }
    });
    return std::pair(seconds, run.Replies());
  };
  EXPECT_EQ(readings(), readings());
}

TEST(VirtualTime, ToneThatWaitsForTheOneBeforeWaitsInVirtualTime) {
  HeadlessRun run("run 100\ntones\ntones\n");
  Tone(run.pc, 400, 0.3);
  EXPECT_EQ(run.device.Now(), 0);
  Tone(run.pc, 200, 0.5);
  // The length of a tone is in ticks: dividing by TicksPerSecond gives seconds, and 1e6 makes them
  // microseconds. The second tone starts when the first is over.
  EXPECT_EQ(run.device.Now(), std::llround(0.3 / TicksPerSecond * 1e6));
  EXPECT_EQ(EndCode([&] { run.device.WaitUntil(run.pc, 200000); }), 0);
  // The first `tones` takes the tones out of the list, so the second gets a bare ok.
  EXPECT_EQ(run.Replies(), (Lines{"ok 100", "ok 400:0.3 200:0.5", "ok"}));
}

TEST(VirtualTime, TonesNeverAskedForAreKeptOnlyTheNewest) {
  HeadlessRun run("tones\n");
  // StartTone is called on the device directly, because Tone would wait for the tone before it and
  // this script grants no time.
  run.device.StartTone(999, 0.1);
  for (std::size_t k = 0; k < MaxTonesKept; ++k) run.device.StartTone(200, 0.2);
  EXPECT_EQ(EndCode([&] { run.device.WaitUntil(run.pc, 1000); }), 0);
  const std::string reply = run.Replies().at(0);
  EXPECT_EQ(reply.find("999"), std::string::npos) << "the oldest tone gave way";
  // A tone is written as frequency:length, so the colons count the tones.
  EXPECT_EQ(static_cast<std::size_t>(std::count(reply.begin(), reply.end(), ':')), MaxTonesKept);
}

TEST(ProgramEnding, EndOfTheCommandsEndsTheProgramLikeQuit) {
  HeadlessRun run("shown\n");
  EXPECT_EQ(EndCode([&] { run.device.WaitUntil(run.pc, 1); }), 0);
  EXPECT_EQ(run.Replies(), Lines{"ok 0"});
}

TEST(ProgramEnding, QuitEndsAtOnceAndLeavesTheExitLineToTheEnd) {
  HeadlessRun run("quit\nshown\n");
  EXPECT_EQ(EndCode([&] { run.device.WaitUntil(run.pc, 1); }), 0);
  // `quit` gets no reply of its own, and `shown` behind it is not read.
  EXPECT_EQ(run.Replies(), Lines{});
  run.device.ReportEnd(0);
  EXPECT_EQ(run.Replies(), Lines{"exit 0"});
}

TEST(ProgramEnding, AnEndDuringARunAnswersTheRunFirst) {
  HeadlessRun run("run 50\n");
  run.device.WaitUntil(run.pc, 20000);
  run.device.ReportEnd(3);
  // The open run is answered with the 20 ms reached, not with the 50 it granted.
  EXPECT_EQ(run.Replies(), (Lines{"ok 20", "exit 3"}));
}

TEST(ProgramEnding, AnEndBetweenRunsGivesOnlyTheExitLine) {
  HeadlessRun run("run 5\n");
  // Going past 5000 answers `run 5`, so no run is open when ReportEnd is called.
  EXPECT_EQ(EndCode([&] { run.device.WaitUntil(run.pc, 6000); }), 0);
  run.device.ReportEnd(0);
  EXPECT_EQ(run.Replies(), (Lines{"ok 5", "exit 0"}));
}

}  // namespace
}  // namespace kelvarin

namespace kelvarin {
namespace {

// Every input reaches the machine through one point, with the virtual
// moment it came at: a recorder's hook.
TEST(VirtualTime, InputIsToldWithItsMoment) {
  testing::HeadlessRun run("run 5\nkey a\ntext bc\nmove 10 20\npress right\nrun 3\n");
  std::vector<std::pair<std::int64_t, HostInput::Kind>> told;
  // The hook can be set after the script is handed over, since commands are read only once the
  // game waits.
  run.device.Clock().inputDelivered = [&](std::int64_t now, const HostInput& input) {
    told.emplace_back(now, input.kind);
  };
  run.device.WaitUntil(run.pc, 8000);
  using K = HostInput::Kind;
  // `text bc` arrives as one Key for each letter, which makes three with `key a`. All five inputs
  // carry 5000, the moment the first grant was used up.
  EXPECT_EQ(
      told,
      (std::vector<std::pair<std::int64_t, K>>{
          {5000, K::Key}, {5000, K::Key}, {5000, K::Key}, {5000, K::Pointer}, {5000, K::Press}}));
}

struct GrantCase {
  const char* name;
  // What goes in, in microseconds; the want fields below are what must come out.
  std::int64_t granted, realBase, realNow;
  std::int64_t wantGranted, wantRealBase;
};
void PrintTo(const GrantCase& c, std::ostream* out) { *out << c.name; }

class RealTimeGrantTest : public ::testing::TestWithParam<GrantCase> {};

TEST_P(RealTimeGrantTest, FollowsRealTimeInWholeMillisecondsAndNeverJumps) {
  const GrantCase& c = GetParam();
  VirtualClock clock;
  clock.granted = c.granted;
  // GrantRealTime changes the base in place, so it gets a copy of the case's value.
  std::int64_t realBase = c.realBase;
  GrantRealTime(clock, realBase, c.realNow);
  EXPECT_EQ(clock.granted, c.wantGranted);
  EXPECT_EQ(realBase, c.wantRealBase);
}

// The target is realNow less realBase, cut to whole milliseconds: 70000 - 2000 gives 68000, and
// 66700 gives 66000. One call adds at most 100000. After a long stop, 5050000 is held to 150000
// and the other 4900000 move into realBase, so later calls do not catch up on them. A target
// behind the grant leaves it as it is.
INSTANTIATE_TEST_SUITE_P(
    Slices, RealTimeGrantTest,
    ::testing::Values(GrantCase{"OneDisplayFrame", 50000, 0, 66700, 66000, 0},
                      GrantCase{"LessThanAMillisecondGrantsNothing", 50000, 0, 50999, 50000, 0},
                      GrantCase{"MeasuredFromTheRealBase", 50000, 2000, 70000, 68000, 2000},
                      GrantCase{"AtMostATenthOfASecond", 50000, 0, 150000, 150000, 0},
                      GrantCase{"AStoppedProcessLosesTheRest", 50000, 0, 5050000, 150000, 4900000},
                      GrantCase{"ClockBehindTheGrantGrantsNothing", 50000, 0, 40000, 50000, 0}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace kelvarin
