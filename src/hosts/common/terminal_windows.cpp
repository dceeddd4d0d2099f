#include <windows.h>

#include <string>

#include "hosts/common/stop_event_windows.h"
#include "hosts/common/terminal.h"

namespace kelvarin {

namespace {

HANDLE Input() { return GetStdHandle(STD_INPUT_HANDLE); }

// The bytes a terminal sends for the keys a console tells by their codes.
struct VirtualKeyBytes {
  WORD key;
  const char* bytes;
};

constexpr VirtualKeyBytes CursorKeys[] = {
    {VK_UP, "\x1b[A"},   {VK_DOWN, "\x1b[B"}, {VK_RIGHT, "\x1b[C"},
    {VK_LEFT, "\x1b[D"}, {VK_HOME, "\x1b[H"}, {VK_END, "\x1b[F"},
};

// A key pressed on the console as a terminal's bytes.
std::string BytesOf(const KEY_EVENT_RECORD& key) {
  for (const VirtualKeyBytes& k : CursorKeys)
    if (k.key == key.wVirtualKeyCode) return k.bytes;
  const wchar_t typed = key.uChar.UnicodeChar;
  if (typed == 0 || typed > 0x7f) return "";
  return std::string(key.wRepeatCount ? key.wRepeatCount : 1, static_cast<char>(typed));
}

}  // namespace

struct SavedTerminalMode {
  DWORD mode;
};

// A console that Windows opened for this program alone (it was started
// from Explorer, not from a prompt) is no terminal to play from: it is let
// go, so that the window stands alone.
bool HasTerminal() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) == 1) {
    FreeConsole();
    return false;
  }
  DWORD mode;
  return GetConsoleMode(Input(), &mode) && GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

void EnterRawMode(TerminalInput& terminal) {
  DWORD saved;
  if (terminal.raw || !GetConsoleMode(Input(), &saved)) return;
  terminal.saved = std::make_shared<SavedTerminalMode>(SavedTerminalMode{saved});
  // Ctrl+C becomes a key too, so the console is always set back.
  const DWORD raw =
      saved & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
  terminal.raw = SetConsoleMode(Input(), raw) != 0;
}

void LeaveRawMode(TerminalInput& terminal) {
  if (!terminal.raw) return;
  SetConsoleMode(Input(), terminal.saved->mode);
  terminal.raw = false;
}

bool WaitForTerminal(std::int64_t micros) {
  // A stop wakes it too; the next look ends the program.
  const HANDLE waits[2] = {Input(), StopEvent()};
  const DWORD ms = static_cast<DWORD>((micros + 999) / 1000);
  const DWORD woken = WaitForMultipleObjects(waits[1] ? 2 : 1, waits, FALSE, ms);
  return woken == WAIT_OBJECT_0 || woken == WAIT_OBJECT_0 + 1;
}

void ReadTerminalKeys(KeyboardBuffer& keyboard) {
  DWORD waiting = 0;
  if (!GetNumberOfConsoleInputEvents(Input(), &waiting) || waiting == 0) return;
  INPUT_RECORD records[64];
  DWORD read = 0;
  if (!ReadConsoleInputW(Input(), records, 64, &read)) return;
  std::string bytes;
  for (DWORD i = 0; i < read; ++i)
    if (records[i].EventType == KEY_EVENT && records[i].Event.KeyEvent.bKeyDown)
      bytes += BytesOf(records[i].Event.KeyEvent);
  DeliverTerminalBytes(keyboard, bytes);
}

}  // namespace kelvarin
