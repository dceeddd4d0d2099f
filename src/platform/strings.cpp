// Byte texts: the score file's scrambling, upper-casing, character codes and
// 16-bit numbers written and read in a base from 2 to 35.
#include "platform/strings.h"

namespace kelvarin {

namespace {

constexpr int MinBase = 2, MaxBase = 35;

bool BaseAllowed(int base) { return base >= MinBase && base <= MaxBase; }

// The value of a digit character, 0..35; -1 for any other character.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

char DigitCharacter(int digit) {
  return static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
}

}  // namespace

void ScrambleText(std::string& text, const std::string& key) {
  if (key.empty()) return;
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char>(text[i] ^ key[i % key.size()] ^ 0x80);
}

void UpperCase(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

int CharCode(const std::string& text) {
  return text.empty() ? 0 : static_cast<unsigned char>(text[0]);
}

void FormatInBase(std::int16_t value, int base, std::string& text, int& count) {
  if (!BaseAllowed(base) || text.empty()) {
    count = -1;
    return;
  }
  // The digits go in from the right end, least significant first.
  unsigned magnitude = static_cast<std::uint16_t>(value);
  std::size_t position = text.size();
  count = 0;
  do {
    if (position == 0) {
      count = -1;
      return;
    }
    text[--position] = DigitCharacter(static_cast<int>(magnitude % base));
    magnitude /= base;
    ++count;
  } while (magnitude != 0);
}

void ParseInBase(const std::string& text, int base, std::int16_t& value, int& error) {
  error = -1;
  if (!BaseAllowed(base) || text.empty()) return;
  const bool negative = text[0] == '-';
  const std::size_t first = negative ? 1 : 0;
  if (first == text.size()) return;
  unsigned magnitude = 0;
  for (std::size_t i = first; i < text.size(); ++i) {
    const int digit = DigitValue(text[i]);
    if (digit < 0 || digit >= base) return;
    magnitude = magnitude * base + digit;
    if (magnitude > 0xFFFF) return;
  }
  // Negation in 16-bit two's complement overflows only for 32768.
  if (negative && magnitude == 0x8000) return;
  value = static_cast<std::int16_t>(
      static_cast<std::uint16_t>(negative ? 0x10000 - magnitude : magnitude));
  error = 0;
}

}  // namespace kelvarin
