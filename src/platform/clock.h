// Time as the game knows it: the 18.2 Hz tick counter and its waits, the
// time of day as hh:mm:ss text, the date, and the random generator that the
// game reseeds from the time of day.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvarin {

struct Machine;

// 1193182 / 65536 ticks a second.
constexpr double TicksPerSecond = 1193182.0 / 65536.0;

// The time of day a PC's clock reads is counted in ticks: a starting time
// plus the ticks since, so it moves on only at each tick, about 5.5
// hundredths of a second a step.
struct ClockStart {
  std::int64_t timeOfDay = 0;  // microseconds since midnight
  std::uint32_t tick = 0;      // the tick count at that time
};

struct Clock {
  // Set by SetClockTime; until then the clock counts from the host's time
  // of day at tick 0. The host computer's own clock is never set.
  std::optional<ClockStart> setAt;
  std::uint32_t randomState = 327680;  // 24 bits
};

std::uint32_t TickCount(Machine& pc);
// The tick count at a moment (host microseconds).
std::uint32_t TickAt(std::int64_t moment);
// The moment (host microseconds) at which the tick counter reaches tick.
std::int64_t MomentOfTick(std::uint32_t tick);
// The time of day the game's clock reads at the moment now, in microseconds
// since midnight, on a host whose time of day at moment 0 was hostStart.
// Reading it costs nothing; the game's own reads go through the host.
std::int64_t ClockTimeOfDay(const Clock& clock, std::int64_t hostStart, std::int64_t now);

void WaitSeconds(Machine& pc, std::uint16_t n);
void WaitTicks(Machine& pc, std::uint16_t n);
// Waits until the tick counter has reached tick; returns at once when it has.
void WaitUntilTick(Machine& pc, std::uint32_t tick);

std::string ClockTimeString(Machine& pc);
void SetClockTime(Machine& pc, const std::string& time);
void TimeDifference(const std::string& t0, const std::string& t1, std::string& result);

// A time text of eight characters ("HH:MM:SS") held in place: the
// countdown reads the clock and works out the time since its start on every
// pass, thousands of times a level, with no string to build.
struct TimeText {
  std::array<char, 8> chars{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::string_view View() const { return {chars.data(), chars.size()}; }
  bool operator==(const TimeText& other) const { return View() == other.View(); }
};
// One read of the clock, as ClockTimeString reads it: the seconds since
// midnight, rounded to the nearest (86400 just before midnight).
int ClockSecondsOfDay(Machine& pc);
// Its text: ClockTimeString is TimeTextOf(ClockSecondsOfDay(pc)).
TimeText TimeTextOf(int secondsOfDay);
TimeText ClockTimeText(Machine& pc);
// The same difference as TimeDifference of the two texts.
void TimeDifference(const TimeText& t0, const TimeText& t1, TimeText& result);
std::string DateString(Machine& pc);
float SecondsSinceMidnight(Machine& pc);

void Reseed(Clock& clock, double x);
float Random(Clock& clock);
int INT(double x);

// The game's usual draws: Reseed from the time of day, and a random integer
// from a to b (a + INT(Random x (b - a + 1))).
void ReseedFromClock(Machine& pc);
int RandomInt(Machine& pc, int a, int b);

}  // namespace kelvarin
