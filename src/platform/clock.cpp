// The tick counter and its waits, the game clock's time of day and date, and
// the random generator of the game's BASIC.
#include "platform/clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/machine.h"

namespace kelvarin {

namespace {

constexpr std::int64_t MicrosPerSecond = 1000000;
constexpr std::int64_t MicrosPerDay = 24LL * 3600 * MicrosPerSecond;
// One tick is TickMicros / TickRate microseconds: 65536 periods of the
// 1193182 Hz timer.
constexpr std::int64_t TickRate = 1193182;
constexpr std::int64_t TickMicros = 65536 * MicrosPerSecond;

// A number of ticks in microseconds; roundUp is 0 to round down, TickRate - 1
// to round up.
std::int64_t TicksInMicros(std::uint32_t ticks, std::int64_t roundUp) {
  const std::int64_t whole = ticks / TickRate, part = ticks % TickRate;
  return whole * TickMicros + (part * TickMicros + roundUp) / TickRate;
}

std::int64_t WithinDay(std::int64_t micros) {
  micros %= MicrosPerDay;
  return micros < 0 ? micros + MicrosPerDay : micros;
}

// The game clock's time of day in hundredths of a second since midnight.
// The host charges the read its time first; its time of day then runs a
// fixed distance ahead of its moment.
std::int64_t HundredthsOfDay(Machine& pc) {
  const std::int64_t hostTime = pc.device.TimeOfDay();
  const std::int64_t now = pc.device.Now();
  return ClockTimeOfDay(pc.clock, hostTime - now, now) / 10000;
}

// Two decimal digits of a field, written at position.
void PutField(char* text, std::size_t position, int value) {
  value = (value % 100 + 100) % 100;
  text[position] = static_cast<char>('0' + value / 10);
  text[position + 1] = static_cast<char>('0' + value % 10);
}

// The number at the start of a two-character field, as BASIC's VAL reads
// it: leading blanks, a sign, then digits up to the first other character.
int FieldValue(std::string_view text, std::size_t position) {
  const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  const std::size_t end = std::min(text.size(), position + 2);
  if (end == position + 2 && digit(position) && digit(position + 1))
    return (text[position] - '0') * 10 + text[position + 1] - '0';
  std::size_t i = position;
  while (i < end && text[i] == ' ') ++i;
  int sign = 1;
  if (i < end && (text[i] == '-' || text[i] == '+')) sign = text[i++] == '-' ? -1 : 1;
  int value = 0;
  for (; i < end && digit(i); ++i) value = value * 10 + text[i] - '0';
  return sign * value;
}

// The time from t0 to t1, field by field with borrows, over the eight
// characters at result.
void WriteTimeDifference(std::string_view t0, std::string_view t1, char* result) {
  int seconds = FieldValue(t1, 6) - FieldValue(t0, 6);
  int minutes = FieldValue(t1, 3) - FieldValue(t0, 3);
  int hours = FieldValue(t1, 0) - FieldValue(t0, 0);
  if (seconds < 0) {
    seconds += 60;
    --minutes;
  }
  if (minutes < 0) {
    minutes += 60;
    --hours;
  }
  if (hours < 0) hours += 24;
  PutField(result, 0, hours);
  result[2] = ':';
  PutField(result, 3, minutes);
  result[5] = ':';
  PutField(result, 6, seconds);
}

bool IsTimeText(const std::string& text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  for (std::size_t i : {0, 1, 3, 4, 6, 7})
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

std::uint32_t TickCount(Machine& pc) { return TickAt(pc.device.Now()); }

std::uint32_t TickAt(std::int64_t moment) {
  return static_cast<std::uint32_t>(moment / TickMicros * TickRate +
                                    moment % TickMicros * TickRate / TickMicros);
}

std::int64_t MomentOfTick(std::uint32_t tick) { return TicksInMicros(tick, TickRate - 1); }

std::int64_t ClockTimeOfDay(const Clock& clock, std::int64_t hostStart, std::int64_t now) {
  const ClockStart start = clock.setAt.value_or(ClockStart{WithinDay(hostStart), 0});
  return WithinDay(start.timeOfDay + TicksInMicros(TickAt(now) - start.tick, 0));
}

// A wait for n changes of the counter ends when it reaches the count it had
// at the start plus n.
void WaitSeconds(Machine& pc, std::uint16_t n) { WaitUntilTick(pc, TickCount(pc) + 18u * n); }

void WaitTicks(Machine& pc, std::uint16_t n) { WaitUntilTick(pc, TickCount(pc) + n); }

void WaitUntilTick(Machine& pc, std::uint32_t tick) {
  while (static_cast<std::int32_t>(tick - TickCount(pc)) > 0)
    pc.device.WaitUntil(pc, MomentOfTick(tick));
}

int ClockSecondsOfDay(Machine& pc) {
  // Hundredths of 50 and more round up to the next second, even past
  // 23:59:59 (which reads 24:00:00).
  const std::int64_t hundredths = HundredthsOfDay(pc);
  return static_cast<int>(hundredths / 100 + (hundredths % 100 >= 50 ? 1 : 0));
}

TimeText TimeTextOf(int seconds) {
  TimeText text;
  PutField(text.chars.data(), 0, seconds / 3600);
  text.chars[2] = ':';
  PutField(text.chars.data(), 3, seconds / 60 % 60);
  text.chars[5] = ':';
  PutField(text.chars.data(), 6, seconds % 60);
  return text;
}

TimeText ClockTimeText(Machine& pc) { return TimeTextOf(ClockSecondsOfDay(pc)); }

std::string ClockTimeString(Machine& pc) { return std::string(ClockTimeText(pc).View()); }

void SetClockTime(Machine& pc, const std::string& time) {
  if (!IsTimeText(time)) return;
  const std::int64_t seconds =
      FieldValue(time, 0) * 3600 + FieldValue(time, 3) * 60 + FieldValue(time, 6);
  // Setting the clock is a call to it like a read, and costs the same.
  pc.device.TimeOfDay();
  pc.clock.setAt = ClockStart{WithinDay(seconds * MicrosPerSecond), TickCount(pc)};
}

void TimeDifference(const std::string& t0, const std::string& t1, std::string& result) {
  constexpr std::size_t TimeLength = 8;
  if (t0.size() < TimeLength || t1.size() < TimeLength || result.size() < TimeLength) {
    if (result.size() >= 5) result.replace(0, 5, "ERROR");
    return;
  }
  WriteTimeDifference(t0, t1, result.data());
}

void TimeDifference(const TimeText& t0, const TimeText& t1, TimeText& result) {
  WriteTimeDifference(t0.View(), t1.View(), result.chars.data());
}

std::string DateString(Machine& pc) {
  const CalendarDate date = pc.device.Today();
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
  return text;
}

float SecondsSinceMidnight(Machine& pc) {
  return static_cast<float>(static_cast<double>(HundredthsOfDay(pc)) / 100.0);
}

void Reseed(Clock& clock, double x) {
  // The top two 16-bit words of the double, exclusive-or'ed, become bits
  // 8..23 of the state; bits 0..7 stay.
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof x);
  std::memcpy(&bits, &x, sizeof bits);
  const std::uint32_t w3 = static_cast<std::uint32_t>(bits >> 48) & 0xFFFF;
  const std::uint32_t w2 = static_cast<std::uint32_t>(bits >> 32) & 0xFFFF;
  clock.randomState = ((w2 ^ w3) << 8) | (clock.randomState & 0xFF);
}

float Random(Clock& clock) {
  constexpr std::uint64_t Multiplier = 16598013, Increment = 12820163, Modulus = 1 << 24;
  clock.randomState =
      static_cast<std::uint32_t>((clock.randomState * Multiplier + Increment) % Modulus);
  return static_cast<float>(clock.randomState) / static_cast<float>(Modulus);
}

int INT(double x) { return static_cast<int>(std::floor(x)); }

void ReseedFromClock(Machine& pc) { Reseed(pc.clock, SecondsSinceMidnight(pc)); }

int RandomInt(Machine& pc, int a, int b) {
  return a + INT(Random(pc.clock) * static_cast<float>(b - a + 1));
}

}  // namespace kelvarin
