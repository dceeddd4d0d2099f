#include <algorithm>

#include "hosts/common/terminal.h"
#include "platform/keys.h"

namespace kelvarin {

namespace {

struct ByteKey {
  char byte;
  const char* name;
};

constexpr ByteKey ControlKeys[] = {
    {'\r', "Enter"}, {'\n', "Enter"}, {'\t', "Tab"}, {'\x7f', "Backspace"}, {'\b', "Backspace"},
};

// The last byte of the sequences ESC [ x and ESC O x that terminals send
// for the cursor keys.
constexpr ByteKey CursorSequenceKeys[] = {
    {'A', "Up"}, {'B', "Down"}, {'C', "Right"}, {'D', "Left"}, {'H', "Home"}, {'F', "End"},
};

template <std::size_t N>
const char* NameIn(const ByteKey (&table)[N], char byte) {
  for (const ByteKey& k : table)
    if (k.byte == byte) return k.name;
  return nullptr;
}

void DeliverNamed(KeyboardBuffer& keyboard, const char* name) {
  Keystroke key;
  if (KeystrokeForName(name, key)) DeliverKey(keyboard, key);
}

// An escape sequence at the start of bytes (which begin with ESC): its
// length, and the key it stands for (Escape for the ones not known).
std::size_t DeliverEscape(KeyboardBuffer& keyboard, std::string_view bytes) {
  if (bytes.size() < 2 || (bytes[1] != '[' && bytes[1] != 'O')) {
    DeliverNamed(keyboard, "Escape");
    return 1;
  }
  std::size_t end = 2;
  while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
  const char* name = end < bytes.size() ? NameIn(CursorSequenceKeys, bytes[end]) : nullptr;
  DeliverNamed(keyboard, name ? name : "Escape");
  return std::min(end + 1, bytes.size());
}

}  // namespace

void DeliverTerminalBytes(KeyboardBuffer& keyboard, std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char byte = bytes[i];
    if (byte == '\x1b') {
      i += DeliverEscape(keyboard, bytes.substr(i));
      continue;
    }
    if (const char* name = NameIn(ControlKeys, byte))
      DeliverNamed(keyboard, name);
    else if (IsPrintable(byte))
      DeliverKey(keyboard, KeystrokeForCharacter(byte));
    else if (byte > 0 && byte < 32)
      DeliverKey(keyboard, {static_cast<std::uint8_t>(byte), 0});
    ++i;
  }
}

}  // namespace kelvarin
