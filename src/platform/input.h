// The keyboard buffer and the mouse driver, and the input operations the
// game's screens use: the cursor and its confinement, one non-blocking poll,
// and the waits for keystrokes.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace kelvarin {

struct Machine;

// One keystroke as the keyboard buffer holds it. Keys without a character
// (cursor and function keys) have character code 0 and their scan code.
struct Keystroke {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
};

// What the game's wait for keys takes right now, for a host that turns the
// buttons of another device into keystrokes (a gamepad): anything, one of a
// few letters (a question or a menu), or the initials. The game never reads
// it; its waits only say it.
enum class KeysAsked { Anything, OneOf, Initials };

// The BIOS keyboard buffer: keystrokes in the order they came; a keystroke
// that finds it full is dropped, as on the PC.
struct KeyboardBuffer {
  static constexpr std::size_t Capacity = 15;
  std::deque<Keystroke> keys;
  KeysAsked asked = KeysAsked::Anything;
  std::string choices;  // OneOf: the letters taken, in upper case
};

// Says what a wait for keys takes while it lasts.
class AskingKeys {
 public:
  AskingKeys(KeyboardBuffer& keyboard, KeysAsked asked, const std::string& choices = "");
  ~AskingKeys();
  AskingKeys(const AskingKeys&) = delete;
  AskingKeys& operator=(const AskingKeys&) = delete;

 private:
  KeyboardBuffer& keyboard_;
};

// The mouse driver's state. The host only reports where the pointer is and
// which button went down; everything else is the driver's.
struct MouseDriver {
  bool present = false;
  int x = 320;
  int y = 175;
  int hideCount = 1;  // the cursor shows while this is 0
  int xMin = 0, yMin = 0, xMax = 639, yMax = 349;
  int presses[2] = {0, 0};     // left, right, since last asked
  std::uint64_t revision = 0;  // counts changes to position and visibility
};

enum MouseButton { LeftButton = 0, RightButton = 1 };

// What a host delivers.
void DeliverKey(KeyboardBuffer& keyboard, Keystroke key);
void DeliverPointer(MouseDriver& mouse, int x, int y);  // held inside the limits
void DeliverPress(MouseDriver& mouse, MouseButton button);
bool CursorVisible(const MouseDriver& mouse);

// Looks at the host's input: delivers what came in, and lets the 1 ms that
// a look at the input devices takes pass.
constexpr std::int64_t InputLookMicros = 1000;
void LookAtInput(Machine& pc);

int MouseReset(Machine& pc);  // the number of buttons, 0 without a mouse
void ShowMouse(Machine& pc);
void HideMouse(Machine& pc);
void GetMousePos(Machine& pc, int& x, int& y);
void SetMousePos(Machine& pc, int x, int y);
void SetMouseLimits(Machine& pc, int xMin, int yMin, int xMax, int yMax);
void PollInput(Machine& pc, int ignored, int& key, int& scan, int& leftPresses, int& rightPresses);
void FlushKeyboard(Machine& pc);
void WaitAllowedKey(Machine& pc, const std::string& allowed, std::string& answer);
void ReadKeyChar(Machine& pc, std::string& result);

}  // namespace kelvarin
