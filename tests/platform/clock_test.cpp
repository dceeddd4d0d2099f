/*
 * Checks the tick counter, waits, tones, time of day and random numbers against a fake device
 * whose time, in microseconds, moves when a test sets it or when a wait or a clock read takes
 * time. Expected moments are worked out from the tick, about 54925 microseconds long. The fixture
 * lays a wall clock over the device's time, and the seconds read from it also feed the reseeding
 * of the random state.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/speaker.h"
#include "support/fake_device.h"

namespace kelvarin {
namespace {

constexpr std::int64_t Second = 1000000;
constexpr std::int64_t Hour = 3600 * Second;
constexpr double TickMicros = 1e6 / TicksPerSecond;

class ClockTest : public ::testing::Test {
 protected:
  testing::FakeDevice device;
  Machine pc{device};

  // Puts the wall clock at hh:mm:ss and hundredths at the current moment.
  void WallClock(int h, int m, int s, int hundredths) {
    // Time of day is dayStart plus now, so taking now off makes the asked time hold at this
    // moment.
    device.dayStart = h * Hour + m * 60 * Second + s * Second + hundredths * 10000 - device.now;
  }
};

TEST_F(ClockTest, TickCounterRunsAt18Point2HzWithoutDrift) {
  // 1573040 ticks are just under a day and 1000000000 well over a year: the count runs on past
  // midnight instead of starting again.
  for (std::uint32_t tick : {0u, 1u, 17u, 18u, 1193182u, 1573040u, 1000000000u}) {
    const std::int64_t moment = MomentOfTick(tick);
    EXPECT_NEAR(static_cast<double>(moment), tick * TickMicros, 1.0) << tick;
    device.now = moment;
    EXPECT_EQ(TickCount(pc), tick);
    // Tick 0 has no tick before it; for the others the moment is the tick's first microsecond, so
    // one less still gives the previous count.
    if (tick == 0) continue;
    device.now = moment - 1;
    EXPECT_EQ(TickCount(pc), tick - 1);
  }
}

TEST_F(ClockTest, WaitsOfNoTicksReturnAtOnce) {
  device.now = 12345;
  WaitTicks(pc, 0);
  WaitSeconds(pc, 0);
  EXPECT_EQ(device.now, 12345);
}

TEST_F(ClockTest, WaitTicksLastsUntilTheCounterHasMovedNTimes) {
  struct Case {
    std::int64_t start;
    std::uint16_t ticks;
  };
  // From 54000 the first tick is some 925 microseconds away, so a wait of 1 is that short, while
  // from 0 it lasts a full tick.
  for (const Case c : {Case{0, 1}, Case{0, 5}, Case{54000, 1}, Case{54000, 3},
                       Case{MomentOfTick(100) - 1, 2}, Case{10 * Hour, 60000}}) {
    device.now = c.start;
    const std::uint32_t startTick = TickCount(pc);
    WaitTicks(pc, c.ticks);
    EXPECT_EQ(device.now, MomentOfTick(startTick + c.ticks)) << c.start << " + " << c.ticks;
    const std::int64_t lasted = device.now - c.start;
    EXPECT_GT(lasted, (c.ticks - 1) * TickMicros);
    EXPECT_LE(lasted, std::ceil(c.ticks * TickMicros));
  }
}

TEST_F(ClockTest, WaitSecondsIs18TicksASecond) {
  WaitSeconds(pc, 1);
  EXPECT_EQ(device.now, MomentOfTick(18));
  const std::uint32_t start = TickCount(pc);
  // 18 x 65535 is 1179630, which does not fit in 16 bits, so the product must be kept wider.
  WaitSeconds(pc, 65535);
  EXPECT_EQ(TickCount(pc), start + 18u * 65535u);
}

// Durations are in ticks: 0.3 is about 16478 microseconds. On an idle speaker the call returns
// while the tone still sounds; on a busy one it first waits for the tone before to end.
TEST_F(ClockTest, TonesPlayOneAfterAnother) {
  Tone(pc, 400, 0.3);
  EXPECT_EQ(device.now, 0);
  Tone(pc, 200, 0.5);
  const std::int64_t firstEnds = std::llround(0.3 * TickMicros);
  EXPECT_EQ(device.now, firstEnds);
  EXPECT_EQ(pc.speaker.busyUntil, firstEnds + std::llround(0.5 * TickMicros));
  device.now = pc.speaker.busyUntil + 10;
  Tone(pc, 300, 0.1);
  EXPECT_EQ(device.now, pc.speaker.busyUntil - std::llround(0.1 * TickMicros));
  EXPECT_EQ(device.tones,
            (std::vector<std::pair<int, double>>{{400, 0.3}, {200, 0.5}, {300, 0.1}}));
  Beep(pc);
  EXPECT_EQ(device.bells, 1);
}

TEST_F(ClockTest, ClockTimeStringRoundsHundredthsToTheSecond) {
  struct Case {
    int h, m, s, hundredths;
    std::string text;
  };
  // 49 hundredths round down and 50 up; the carry runs through minutes and hours but gives
  // 24:00:00, not 00:00:00, at the end of the day.
  for (const Case& c : {Case{12, 34, 56, 49, "12:34:56"}, Case{12, 34, 56, 50, "12:34:57"},
                        Case{9, 59, 59, 99, "10:00:00"}, Case{23, 59, 59, 60, "24:00:00"},
                        Case{0, 0, 0, 0, "00:00:00"}}) {
    WallClock(c.h, c.m, c.s, c.hundredths);
    EXPECT_EQ(ClockTimeString(pc), c.text);
  }
}

TEST_F(ClockTest, TimeOfDayRunsOnPastMidnight) {
  WallClock(23, 59, 59, 0);
  device.now += 2 * Second;  // 36 ticks: 1.977 s
  // 59.00 plus 1.97 s is 0.97 s past midnight: the string rounds that up to 1, the number keeps
  // the hundredths.
  EXPECT_EQ(ClockTimeString(pc), "00:00:01");
  EXPECT_FLOAT_EQ(SecondsSinceMidnight(pc), 0.97f);
}

// The host's clock starts at noon; the PC's clock reads it at tick 0 and
// adds a tick's 5.49 hundredths at each tick. Every read costs the host 50
// microseconds, as the headless one does.
TEST_F(ClockTest, TimeOfDayMovesOnlyAtEachTick) {
  device.timeOfDayCost = 50;
  // Noon is 4320000 hundredths; the integer division cuts, so tick 1 adds 5 and gives 43200.05.
  const auto secondsAt = [](std::uint32_t tick) {
    return static_cast<float>(
        static_cast<double>(4320000 + std::int64_t{tick} * 6553600 / 1193182) / 100.0);
  };
  for (const std::uint32_t tick : {0u, 1u, 17u, 18u, 1000u, 65543u}) {
    device.now = MomentOfTick(tick);
    std::set<float> readings;
    std::set<std::uint32_t> seeds;
    while (device.now + device.timeOfDayCost < MomentOfTick(tick + 1)) {
      readings.insert(SecondsSinceMidnight(pc));
      ReseedFromClock(pc);
      seeds.insert(pc.clock.randomState & 0xFFFF00);
      // Moves the state on between reseeds, so equal bits must come from the reseed and not from a
      // state left alone.
      Random(pc.clock);
    }
    EXPECT_EQ(readings, std::set<float>{secondsAt(tick)}) << tick;
    EXPECT_EQ(seeds.size(), 1u) << "every reseed within the tick sets the same 16 bits, tick "
                                << tick;
    // The next read lands on the next tick.
    EXPECT_EQ(SecondsSinceMidnight(pc), secondsAt(tick + 1)) << tick;
    ReseedFromClock(pc);
    EXPECT_FALSE(seeds.contains(pc.clock.randomState & 0xFFFF00)) << tick;
  }
}

TEST_F(ClockTest, SecondsSinceMidnightCountsHundredths) {
  WallClock(12, 0, 0, 25);
  device.dayStart += 9999;  // parts of a hundredth are cut off
  EXPECT_EQ(SecondsSinceMidnight(pc), 43200.25f);
}

TEST_F(ClockTest, SetClockTimeStartsTheCountAtTheTimeGiven) {
  device.now = MomentOfTick(54) + 30000;  // within tick 54
  WallClock(23, 10, 5, 73);
  const std::int64_t wallClock = device.TimeOfDay();
  SetClockTime(pc, "08:15:30");
  EXPECT_EQ(ClockTimeString(pc), "08:15:30");
  // 8 x 3600 + 15 x 60 + 30: neither the host's 73 hundredths nor the part of tick 54 already gone
  // is counted.
  EXPECT_EQ(SecondsSinceMidnight(pc), 29730.0f);
  EXPECT_EQ(device.TimeOfDay(), wallClock) << "the host's clock is never set";
  device.now = MomentOfTick(55) - 1;
  EXPECT_EQ(SecondsSinceMidnight(pc), 29730.0f);
  device.now = MomentOfTick(55);
  EXPECT_EQ(SecondsSinceMidnight(pc), 29730.05f);
  device.now = MomentOfTick(54 + 27);  // 1.483 s
  EXPECT_EQ(ClockTimeString(pc), "08:15:31");
  SetClockTime(pc, "23:59:59");
  device.now += 1100000;  // 20 ticks: 1.099 s
  EXPECT_EQ(ClockTimeString(pc), "00:00:00");
  SetClockTime(pc, "24:00:00");  // what a read at 23:59:59.50 gives
  EXPECT_EQ(ClockTimeString(pc), "00:00:00");
}

TEST_F(ClockTest, SetClockTimeIgnoresTextThatIsNoTime) {
  WallClock(7, 0, 0, 0);
  for (const char* text : {"", "7:00", "07-00-00", "0a:00:00", "08:00:00 "}) {
    SetClockTime(pc, text);
    EXPECT_EQ(ClockTimeString(pc), "07:00:00") << text;
  }
}

TEST_F(ClockTest, DateStringIsMonthDayYear) {
  device.date = {3, 7, 1994};
  EXPECT_EQ(DateString(pc), "03-07-1994");
}

// The result is overwritten in place and keeps its length: a time fills the first 8 characters,
// ERROR the first 5, and a string of 4 is left alone. An end before the start counts as the next
// day, so 10:00:00 to 09:59:59 gives 23:59:59. Separators may differ, but a time of 5 characters
// is an error.
TEST(TimeDifferenceTest, ElapsedTimeForwardAcrossMidnight) {
  struct Case {
    std::string t0, t1, before, after;
  };
  const std::vector<Case> cases = {
      {"12:00:00", "12:01:30", "        ", "00:01:30"},
      {"23:59:50", "00:00:10", "        ", "00:00:20"},
      {"10:00:00", "09:59:59", "        ", "23:59:59"},
      {"10:30:45", "11:29:46", "        ", "00:59:01"},
      {"10.00.00", "10-00-05", "        ", "00:00:05"},
      {"10:00:00", "10:00:05", "xxxxxxxxyz", "00:00:05yz"},
      {"12:00", "12:01:30", "        ", "ERROR   "},
      {"12:00:00", "12:01", "abcdefg", "ERRORfg"},
      {"12:00:00", "12:01:30", "abcd", "abcd"},
  };
  for (const Case& c : cases) {
    std::string result = c.before;
    TimeDifference(c.t0, c.t1, result);
    EXPECT_EQ(result, c.after) << c.t0 << " to " << c.t1;
  }
}

TEST(RandomTest, FirstValueFromTheInitialState) {
  Clock clock;
  EXPECT_EQ(Random(clock), 11837123.0f / 16777216.0f);
  EXPECT_EQ(clock.randomState, 11837123u);
}

// The two top 16-bit words of the double, xored together, replace bits 8 to 23, and the low byte
// stays: 0xEF survives both calls.
TEST(RandomTest, ReseedSetsBits8To23FromTheTopWordsOfTheDouble) {
  Clock clock;
  clock.randomState = 0xABCDEF;
  Reseed(clock, 1.0);  // 0x3FF0 xor 0x0000
  EXPECT_EQ(clock.randomState, 0x3FF0EFu);
  Reseed(clock, 43200.25);  // 0x40E5 xor 0x1808
  EXPECT_EQ(clock.randomState, 0x58EDEFu);
}

// The low byte is left over from the draw, so the same seed does not bring the same state back.
TEST(RandomTest, SameSeedAroundADrawKeepsBits8To23) {
  Clock clock;
  Reseed(clock, 12345.67f);
  const std::uint32_t seeded = clock.randomState;
  Random(clock);
  Reseed(clock, 12345.67f);
  EXPECT_EQ(clock.randomState & 0xFFFF00, seeded & 0xFFFF00);
  EXPECT_NE(clock.randomState, seeded);
}

TEST(RandomTest, IntIsFloor) {
  EXPECT_EQ(INT(2.0), 2);
  EXPECT_EQ(INT(2.999), 2);
  EXPECT_EQ(INT(-0.5), -1);
  EXPECT_EQ(INT(-3.0), -3);
}

TEST_F(ClockTest, RandomIntDrawsFromAToBWithoutReseeding) {
  pc.clock.randomState = 327680;
  EXPECT_EQ(RandomInt(pc, 1, 10), 1 + 7);  // 0.70555 x 10
  EXPECT_EQ(pc.clock.randomState, 11837123u);
  // The largest value Random gives still stays below b + 1.
  for (int n : {3, 14, 1000, 65536}) {
    // 16777215 / 16777216 x n falls just short of n, so the floor gives n - 1, even 65535 for
    // 65536.
    pc.clock.randomState = 12895468;  // the state before 16777215
    EXPECT_EQ(RandomInt(pc, 5, 5 + n - 1), 5 + n - 1) << n;
  }
}

TEST_F(ClockTest, ReseedFromClockUsesTheSecondsSinceMidnight) {
  WallClock(12, 0, 0, 25);
  // A copy, so that both clocks start with the same low byte, which a reseed keeps.
  Clock expected = pc.clock;
  Reseed(expected, 43200.25f);
  ReseedFromClock(pc);
  EXPECT_EQ(pc.clock.randomState, expected.randomState);
}

}  // namespace
}  // namespace kelvarin
