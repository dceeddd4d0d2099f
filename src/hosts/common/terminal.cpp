/*
 * Switches a POSIX terminal between its own mode and raw keystrokes, and polls it for keys.
 * EnterRawMode stores the earlier mode in the TerminalInput, LeaveRawMode restores it from there,
 * and the raw flag makes a repeated call of either do nothing. WaitForTerminal takes no bytes;
 * ReadTerminalKeys reads them and has DeliverTerminalBytes decode them.
 */
#include "hosts/common/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <ctime>

#include "hosts/common/stop_signals.h"

namespace kelvarin {

struct SavedTerminalMode {
  termios mode;
};

bool HasTerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

void EnterRawMode(TerminalInput& terminal) {
  termios saved;
  if (terminal.raw || tcgetattr(STDIN_FILENO, &saved) != 0) return;
  terminal.saved = std::make_shared<SavedTerminalMode>(SavedTerminalMode{saved});
  termios raw = saved;
  // Ctrl+C becomes a key too, so the terminal is always set back.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
  // With both at zero, read returns at once in raw mode, so ReadTerminalKeys does not block when
  // no key waits.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  terminal.raw = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

void LeaveRawMode(TerminalInput& terminal) {
  if (!terminal.raw) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &terminal.saved->mode);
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

}  // namespace kelvarin
