// The keyboard buffer and the mouse driver of the emulated PC, and the input
// operations over them. The mouse driver is always installed, with two
// buttons; the game finds it with MouseReset.
#include "platform/input.h"

#include <algorithm>
#include <utility>

#include "platform/machine.h"

namespace kelvarin {

namespace {

constexpr int MouseButtons = 2;

// Holds the cursor inside the limits; counts the change when it moved.
void PlaceCursor(MouseDriver& mouse, int x, int y) {
  x = std::clamp(x, mouse.xMin, mouse.xMax);
  y = std::clamp(y, mouse.yMin, mouse.yMax);
  if (x == mouse.x && y == mouse.y) return;
  mouse.x = x;
  mouse.y = y;
  ++mouse.revision;
}

void SetHideCount(MouseDriver& mouse, int hideCount) {
  const bool wasVisible = CursorVisible(mouse);
  mouse.hideCount = hideCount;
  if (CursorVisible(mouse) != wasVisible) ++mouse.revision;
}

// Takes the next keystroke out of the buffer; false when none is waiting.
// The extra keys of the enhanced keyboard (character code 224) give
// character code 0 like the others without a character.
bool TakeKeystroke(KeyboardBuffer& keyboard, Keystroke& key) {
  if (keyboard.keys.empty()) return false;
  key = keyboard.keys.front();
  keyboard.keys.pop_front();
  if (key.character == 224 && key.scan != 0) key.character = 0;
  return true;
}

// Waits, one look at a time, for the next keystroke and takes it.
Keystroke NextKeystroke(Machine& pc) {
  Keystroke key;
  do LookAtInput(pc);
  while (!TakeKeystroke(pc.keyboard, key));
  return key;
}

}  // namespace

AskingKeys::AskingKeys(KeyboardBuffer& keyboard, KeysAsked asked, const std::string& choices)
    : keyboard_(keyboard) {
  keyboard_.asked = asked;
  keyboard_.choices.clear();
  for (const char c : choices)
    if (c < 'a' || c > 'z') keyboard_.choices += c;
}

AskingKeys::~AskingKeys() {
  keyboard_.asked = KeysAsked::Anything;
  keyboard_.choices.clear();
}

void DeliverKey(KeyboardBuffer& keyboard, Keystroke key) {
  if (keyboard.keys.size() < KeyboardBuffer::Capacity) keyboard.keys.push_back(key);
}

void DeliverPointer(MouseDriver& mouse, int x, int y) { PlaceCursor(mouse, x, y); }

void DeliverPress(MouseDriver& mouse, MouseButton button) { ++mouse.presses[button]; }

bool CursorVisible(const MouseDriver& mouse) { return mouse.present && mouse.hideCount == 0; }

void Device::LookAtInput(Machine& pc) { WaitUntil(pc, Now() + InputLookMicros); }

void LookAtInput(Machine& pc) { pc.device.LookAtInput(pc); }

int MouseReset(Machine& pc) {
  MouseDriver& mouse = pc.mouse;
  mouse.present = true;
  mouse.xMin = 0;
  mouse.yMin = 0;
  mouse.xMax = ScreenWidth - 1;
  mouse.yMax = ScreenHeight - 1;
  mouse.x = ScreenWidth / 2;
  mouse.y = ScreenHeight / 2;
  mouse.hideCount = 1;
  mouse.presses[LeftButton] = 0;
  mouse.presses[RightButton] = 0;
  ++mouse.revision;
  return MouseButtons;
}

void ShowMouse(Machine& pc) {
  if (pc.mouse.present && pc.mouse.hideCount > 0) SetHideCount(pc.mouse, pc.mouse.hideCount - 1);
}

void HideMouse(Machine& pc) {
  if (pc.mouse.present) SetHideCount(pc.mouse, pc.mouse.hideCount + 1);
}

void GetMousePos(Machine& pc, int& x, int& y) {
  if (!pc.mouse.present) return;
  x = pc.mouse.x;
  y = pc.mouse.y;
}

void SetMousePos(Machine& pc, int x, int y) {
  if (!pc.mouse.present) return;
  PlaceCursor(pc.mouse, x, y);
  pc.device.WarpPointer(pc.mouse.x, pc.mouse.y);
}

void SetMouseLimits(Machine& pc, int xMin, int yMin, int xMax, int yMax) {
  // Corners in either order, kept on the screen, as the mouse service does.
  MouseDriver& mouse = pc.mouse;
  if (!mouse.present) return;
  mouse.xMin = std::clamp(std::min(xMin, xMax), 0, ScreenWidth - 1);
  mouse.xMax = std::clamp(std::max(xMin, xMax), 0, ScreenWidth - 1);
  mouse.yMin = std::clamp(std::min(yMin, yMax), 0, ScreenHeight - 1);
  mouse.yMax = std::clamp(std::max(yMin, yMax), 0, ScreenHeight - 1);
  PlaceCursor(mouse, mouse.x, mouse.y);
}

void PollInput(Machine& pc, int /*ignored*/, int& key, int& scan, int& leftPresses,
               int& rightPresses) {
  LookAtInput(pc);
  Keystroke stroke;
  TakeKeystroke(pc.keyboard, stroke);
  key = stroke.character;
  scan = stroke.scan;
  MouseDriver& mouse = pc.mouse;
  leftPresses = mouse.present ? std::exchange(mouse.presses[LeftButton], 0) : 0;
  rightPresses = mouse.present ? std::exchange(mouse.presses[RightButton], 0) : 0;
}

void FlushKeyboard(Machine& pc) {
  // Keystrokes come in only during waits, so the buffer holds all that came.
  // A keystroke of character and scan code 0 reads as no keystroke at all,
  // so the flush stops in front of it.
  std::deque<Keystroke>& keys = pc.keyboard.keys;
  while (!keys.empty() && (keys.front().character != 0 || keys.front().scan != 0)) keys.pop_front();
}

void WaitAllowedKey(Machine& pc, const std::string& allowed, std::string& answer) {
  if (answer.empty()) return;
  const AskingKeys asking(pc.keyboard, allowed.empty() ? KeysAsked::Anything : KeysAsked::OneOf,
                          allowed);
  for (;;) {
    const Keystroke key = NextKeystroke(pc);
    if (key.character == 0) continue;
    char c = static_cast<char>(key.character);
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (allowed.empty() || allowed.find(c) != std::string::npos) {
      answer[0] = c;
      return;
    }
  }
}

void ReadKeyChar(Machine& pc, std::string& result) {
  result = std::string(1, static_cast<char>(NextKeystroke(pc).character));
}

}  // namespace kelvarin
