#include "hosts/common/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "hosts/common/stop_signals.h"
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

bool HasTerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

void EnterRawMode(TerminalInput& terminal) {
  if (terminal.raw || tcgetattr(STDIN_FILENO, &terminal.saved) != 0) return;
  termios raw = terminal.saved;
  // Ctrl+C becomes a key too, so the terminal is always set back.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  terminal.raw = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

void LeaveRawMode(TerminalInput& terminal) {
  if (!terminal.raw) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &terminal.saved);
  terminal.raw = false;
}

bool WaitForTerminal(std::int64_t micros) {
  // A stop signal wakes it too; the next look ends the program.
  pollfd ready[2] = {{STDIN_FILENO, POLLIN, 0}, {StopSignalDescriptor(), POLLIN, 0}};
  const timespec timeout{static_cast<std::time_t>(micros / 1000000),
                         static_cast<long>(micros % 1000000 * 1000)};
  return ppoll(ready, 2, &timeout, nullptr) > 0;
}

void ReadTerminalKeys(KeyboardBuffer& keyboard) {
  char buffer[64];
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n > 0) DeliverTerminalBytes(keyboard, std::string_view(buffer, static_cast<std::size_t>(n)));
}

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
    else if (byte >= 32 && byte <= 126)
      DeliverKey(keyboard, KeystrokeForCharacter(byte));
    else if (byte > 0 && byte < 32)
      DeliverKey(keyboard, {static_cast<std::uint8_t>(byte), 0});
    ++i;
  }
}

}  // namespace kelvarin
