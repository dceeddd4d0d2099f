// The terminal the program was started from: it shows the character screen
// and, while no window is open, gives the keystrokes, read raw and without
// echo.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/input.h"

namespace kelvarin {

// True when the program has a terminal: standard input and output are both one.
bool HasTerminal();

// The terminal's mode from before raw mode, as the system keeps it.
struct SavedTerminalMode;

struct TerminalInput {
  bool raw = false;
  std::shared_ptr<SavedTerminalMode> saved;
};

void EnterRawMode(TerminalInput& terminal);
void LeaveRawMode(TerminalInput& terminal);

// Sleeps until a key comes in on standard input or micros have passed;
// true when a key came.
bool WaitForTerminal(std::int64_t micros);
// Delivers the keys waiting on standard input.
void ReadTerminalKeys(KeyboardBuffer& keyboard);

// The keystrokes of bytes read from a terminal: one for each key, the
// escape sequences of the cursor keys included.
void DeliverTerminalBytes(KeyboardBuffer& keyboard, std::string_view bytes);

}  // namespace kelvarin
