// The keystrokes of the US keyboard layout: character code and scan code.
#include "platform/keys.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kelvarin {

namespace {

// A run of keys with consecutive scan codes from firstScan, the characters
// they give without and with shift.
struct KeyRow {
  std::uint8_t firstScan;
  // Position i in both strings is the key with scan code firstScan + i, so the two must keep the
  // same length and order.
  std::string_view plain;
  std::string_view shifted;
};

// Between them the rows cover every character from 32 to 126, which KeystrokesForText relies on. A
// new row must start wherever the scan codes skip, as 42 is skipped after the backquote at 41.
constexpr std::array<KeyRow, 5> KeyRows = {{
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {57, " ", " "},
}};

struct NamedKey {
  std::string_view name;
  Keystroke key;
};

constexpr std::array<NamedKey, 27> NamedKeys = {{
    {"Space", {32, 57}}, {"Enter", {13, 28}}, {"Backspace", {8, 14}}, {"Escape", {27, 1}},
    {"Tab", {9, 15}},    {"Up", {0, 72}},     {"Down", {0, 80}},      {"Left", {0, 75}},
    {"Right", {0, 77}},  {"Home", {0, 71}},   {"End", {0, 79}},       {"PgUp", {0, 73}},
    {"PgDn", {0, 81}},   {"Ins", {0, 82}},    {"Del", {0, 83}},       {"F1", {0, 59}},
    {"F2", {0, 60}},     {"F3", {0, 61}},     {"F4", {0, 62}},        {"F5", {0, 63}},
    {"F6", {0, 64}},     {"F7", {0, 65}},     {"F8", {0, 66}},        {"F9", {0, 67}},
    {"F10", {0, 68}},    {"F11", {0, 133}},   {"F12", {0, 134}},
}};

}  // namespace

bool IsPrintable(char c) { return c >= 32 && c <= 126; }

Keystroke KeystrokeForCharacter(char c) {
  for (const KeyRow& row : KeyRows) {
    for (std::string_view keys : {row.plain, row.shifted}) {
      // For 'R' the row from 16 matches at index 3, giving {82, 19}; 'r' gives {114, 19}, the same
      // key.
      const std::size_t i = keys.find(c);
      if (i != std::string_view::npos)
        return {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(row.firstScan + i)};
    }
  }
  // Character and scan code 0, which FlushKeyboard and PollInput's caller read as no keystroke.
  return {};
}

// Names match exactly, case included; key is left alone when none does.
bool KeystrokeForName(std::string_view name, Keystroke& key) {
  for (const NamedKey& named : NamedKeys) {
    if (named.name == name) {
      key = named.key;
      return true;
    }
  }
  return false;
}

bool KeystrokesForText(std::string_view text, std::vector<Keystroke>& keys) {
  keys.clear();
  // One unprintable character refuses the whole text, leaving keys empty rather than half filled.
  if (!std::all_of(text.begin(), text.end(), IsPrintable)) return false;
  for (const char c : text) keys.push_back(KeystrokeForCharacter(c));
  return true;
}

bool KeystrokeForWord(std::string_view word, Keystroke& key) {
  // No named key has a one-character name, so this test hides none.
  if (word.size() == 1 && IsPrintable(word[0])) {
    key = KeystrokeForCharacter(word[0]);
    return true;
  }
  return KeystrokeForName(word, key);
}

std::string KeystrokeWord(Keystroke key) {
  // Names go first, so the space comes back as "Space", not as a blank.
  for (const NamedKey& named : NamedKeys)
    if (named.key.character == key.character && named.key.scan == key.scan)
      return std::string(named.name);
  const char c = static_cast<char>(key.character);
  const Keystroke typed = KeystrokeForCharacter(c);
  // The scan code must match too: '1' with scan code 79 gives an empty string. Without the test
  // for 0, the keystroke {0, 0} would match the empty result and give a NUL character.
  const bool typable =
      key.character != 0 && typed.character == key.character && typed.scan == key.scan;
  return typable ? std::string(1, c) : "";
}

}  // namespace kelvarin
