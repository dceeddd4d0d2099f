/*
 * Converts times and dates between fixed-width text and values. The parsers check length and
 * separators before reading digits, then the ranges, and write the result only once all have
 * passed.
 */
#include "hosts/common/start_clock.h"

#include <array>
#include <cstdio>

namespace kelvarin {

namespace {

// The number of the digits at text[at..at+count), or -1 when any is not a
// digit.
int DigitsAt(std::string_view text, std::size_t at, std::size_t count) {
  // The caller has already checked that the span lies within text.
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

int DaysInMonth(int month, int year) {
  constexpr std::array<int, 12> Days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // So 2000 is a leap year and 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : Days[month - 1];
}

}  // namespace

bool ParseClockOption(std::string_view text, std::int64_t& micros) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  const int hours = DigitsAt(text, 0, 2), minutes = DigitsAt(text, 3, 2),
            seconds = DigitsAt(text, 6, 2);
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
    return false;
  // 60LL makes the whole sum 64-bit: 23:59:59 is 86399000000, more than 32 bits hold.
  micros = ((hours * 60LL + minutes) * 60 + seconds) * 1000000;
  return true;
}

bool ParseDateOption(std::string_view text, CalendarDate& date) {
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return false;
  const int month = DigitsAt(text, 0, 2), day = DigitsAt(text, 3, 2), year = DigitsAt(text, 6, 4);
  // The month is checked before DaysInMonth uses it as an index; a -1 from DigitsAt fails here
  // too.
  if (month < 1 || month > 12 || year < 0 || day < 1 || day > DaysInMonth(month, year))
    return false;
  date = {month, day, year};
  return true;
}

std::string ClockText(std::int64_t microsSinceMidnight) {
  const std::int64_t seconds = microsSinceMidnight / 1000000;
  char text[16];
  // Hours wrap at midnight, so a count past the first day still reads as a time of day: 90000
  // seconds gives 01:00:00.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

std::string DateText(const CalendarDate& date) {
  char text[24];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
  return text;
}

}  // namespace kelvarin
