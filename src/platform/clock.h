// Time as the game knows it: the 18.2 Hz tick counter and its waits, the
// time of day as hh:mm:ss text, the date, and the random generator that the
// game reseeds from the time of day.
#pragma once

#include <cstdint>
#include <string>

namespace kelvarin {

struct Machine;

// 1193182 / 65536 ticks a second.
constexpr double TicksPerSecond = 1193182.0 / 65536.0;

struct Clock {
  // The game clock runs this far ahead of the host's wall clock; SetClockTime
  // moves it. The computer's own clock is never set.
  std::int64_t dayOffsetMicros = 0;
  std::uint32_t randomState = 327680;  // 24 bits
};

std::uint32_t TickCount(Machine& pc);
// The moment (host microseconds) at which the tick counter reaches tick.
std::int64_t MomentOfTick(std::uint32_t tick);

void WaitSeconds(Machine& pc, std::uint16_t n);
void WaitTicks(Machine& pc, std::uint16_t n);

std::string ClockTimeString(Machine& pc);
void SetClockTime(Machine& pc, const std::string& time);
void TimeDifference(const std::string& t0, const std::string& t1, std::string& result);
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
