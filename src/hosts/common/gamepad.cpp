#include "hosts/common/gamepad.h"

#include <algorithm>
#include <cmath>

#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/surface.h"

namespace kelvarin {

namespace {

// A look long after the one before (a host that slept) moves the pointer
// no farther than this.
constexpr std::int64_t LongestGlideMicros = 100000;
// The screen is 640 x 350 pixels shown at 4:3: a pixel is taller than it is
// wide, so the pointer crosses fewer of them going up and down.
constexpr double RowsPerColumn = static_cast<double>(ScreenHeight) / 480 * 640 / ScreenWidth;

enum class PadMode { Pointer, OneOf, Initials };

PadMode ModeOf(const PadContext& context) {
  if (context.asked == KeysAsked::Initials) return PadMode::Initials;
  if (context.asked == KeysAsked::OneOf && !context.choices.empty()) return PadMode::OneOf;
  return PadMode::Pointer;
}

bool Pressed(const Gamepad& pad, const PadState& now, PadButton button) {
  return Held(now, button) && !Held(pad.last, button);
}

void Key(std::vector<HostInput>& out, char c) { out.push_back(KeyInput(KeystrokeForCharacter(c))); }

void NamedKey(std::vector<HostInput>& out, const char* name) {
  Keystroke key;
  if (KeystrokeForName(name, key)) out.push_back(KeyInput(key));
}

// The buttons that are the game's keys wherever it takes them.
struct ButtonKey {
  PadButton button;
  char key;
};
constexpr ButtonKey PlayKeys[] = {
    {PadButton::Start, 'P'}, {PadButton::X, ' '}, {PadButton::Y, 'O'}, {PadButton::Back, 'D'}};

// The pointer at the mouse driver's cursor whenever something else (the
// mouse, the game) moved it since the pad last did.
void FollowCursor(Gamepad& pad, const PadContext& context) {
  if (pad.x >= 0 && context.pointerX == pad.sentX && context.pointerY == pad.sentY) return;
  pad.x = context.pointerX;
  pad.y = context.pointerY;
  pad.sentX = context.pointerX;
  pad.sentY = context.pointerY;
}

double Glide(double deflection) {
  const double t = (deflection - StickDeadZone) / (1 - StickDeadZone);
  return PointerTopSpeed * std::pow(std::clamp(t, 0.0, 1.0), 2.5);
}

void MovePointer(Gamepad& pad, const PadState& now, const PadContext& context,
                 std::int64_t elapsedMicros, std::vector<HostInput>& out) {
  FollowCursor(pad, context);
  const double magnitude = std::hypot(now.stickX, now.stickY);
  if (magnitude > StickDeadZone) {
    const double seconds =
        static_cast<double>(std::min(elapsedMicros, LongestGlideMicros)) / 1000000;
    const double speed = Glide(std::min(magnitude, 1.0)) * seconds / magnitude;
    pad.x += now.stickX * speed;
    pad.y += now.stickY * speed * RowsPerColumn;
  }
  if (Pressed(pad, now, PadButton::Left)) pad.x -= CellStepX;
  if (Pressed(pad, now, PadButton::Right)) pad.x += CellStepX;
  if (Pressed(pad, now, PadButton::Up)) pad.y -= CellStepY;
  if (Pressed(pad, now, PadButton::Down)) pad.y += CellStepY;
  pad.x = std::clamp(pad.x, 0.0, ScreenWidth - 1.0);
  pad.y = std::clamp(pad.y, 0.0, ScreenHeight - 1.0);
  const int x = static_cast<int>(pad.x), y = static_cast<int>(pad.y);
  if (x == pad.sentX && y == pad.sentY) return;
  out.push_back(PointerInput(x, y));
  pad.sentX = x;
  pad.sentY = y;
}

// Up and down step through count things from at, round.
std::size_t Stepped(const Gamepad& pad, const PadState& now, std::size_t at, std::size_t count) {
  if (Pressed(pad, now, PadButton::Up)) at = (at + count - 1) % count;
  if (Pressed(pad, now, PadButton::Down)) at = (at + 1) % count;
  return at;
}

void MapPointer(Gamepad& pad, const PadState& now, const PadContext& context,
                std::int64_t elapsedMicros, std::vector<HostInput>& out) {
  MovePointer(pad, now, context, elapsedMicros, out);
  if (Pressed(pad, now, PadButton::A)) out.push_back(PressInput(LeftButton));
  if (Pressed(pad, now, PadButton::B)) Key(out, 'N');
  for (const ButtonKey& k : PlayKeys)
    if (Pressed(pad, now, k.button)) Key(out, k.key);
}

// A question or a menu: A answers with the letter up and down came to (Y
// first in a question), B answers N where that is an answer.
void MapChoice(Gamepad& pad, const PadState& now, const PadContext& context,
               std::vector<HostInput>& out) {
  const std::string& choices = context.choices;
  pad.choice = Stepped(pad, now, std::min(pad.choice, choices.size() - 1), choices.size());
  if (Pressed(pad, now, PadButton::A)) Key(out, choices[pad.choice]);
  if (Pressed(pad, now, PadButton::B) && choices.find('N') != std::string::npos) Key(out, 'N');
}

void MapInitials(Gamepad& pad, const PadState& now, std::vector<HostInput>& out) {
  pad.letter = static_cast<char>('A' + Stepped(pad, now, pad.letter - 'A', 26));
  if (Pressed(pad, now, PadButton::A)) Key(out, pad.letter);
  if (Pressed(pad, now, PadButton::B)) NamedKey(out, "Backspace");
  if (Pressed(pad, now, PadButton::Start)) NamedKey(out, "Enter");
}

}  // namespace

const std::array<PadHelpLine, 8> GamepadHelp = {{
    {"left stick, d-pad", "move the pointer (a d-pad press: one cell)"},
    {"A", "the mouse button; Y where the game asks Y or N"},
    {"B", "N where the game asks Y or N"},
    {"Start", "pause (P)"},
    {"X", "the space bar"},
    {"Y", "options (O)"},
    {"Back", "directions (D)"},
    {"initials", "up and down choose a letter, A takes it, B takes it back, Start ends"},
}};

bool Held(const PadState& state, PadButton button) {
  return state.held[static_cast<std::size_t>(button)];
}

void SetHeld(PadState& state, PadButton button, bool held) {
  state.held[static_cast<std::size_t>(button)] = held;
}

PadContext PadContextOf(const Machine& pc) {
  return {CursorVisible(pc.mouse), pc.keyboard.asked, pc.keyboard.choices, pc.mouse.x, pc.mouse.y};
}

std::vector<HostInput> MapGamepad(Gamepad& pad, const PadState& now, const PadContext& context,
                                  std::int64_t elapsedMicros) {
  std::vector<HostInput> out;
  // Each question, menu and entry starts from its first letter.
  if (context.asked != pad.asked) {
    pad.asked = context.asked;
    pad.choice = 0;
    pad.letter = 'A';
  }
  switch (ModeOf(context)) {
    case PadMode::Pointer:
      MapPointer(pad, now, context, elapsedMicros, out);
      break;
    case PadMode::OneOf:
      MapChoice(pad, now, context, out);
      break;
    case PadMode::Initials:
      MapInitials(pad, now, out);
      break;
  }
  pad.last = now;
  return out;
}

bool PadGliding(const PadState& state) {
  return std::hypot(state.stickX, state.stickY) > StickDeadZone;
}

std::string PadPrompt(const Gamepad& pad, const PadContext& context) {
  switch (ModeOf(context)) {
    case PadMode::OneOf:
      return std::string("choice ") +
             context.choices[std::min(pad.choice, context.choices.size() - 1)];
    case PadMode::Initials:
      return std::string("initial ") + pad.letter;
    case PadMode::Pointer:
      break;
  }
  return "";
}

}  // namespace kelvarin
