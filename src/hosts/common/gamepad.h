// A gamepad as the PC's own input, for every host that has one (the
// window's game controllers, the page's Gamepad API): the left stick and the
// d-pad move the pointer, A is the mouse button, and the other buttons are
// the game's keystrokes. Where the game asks a question or a menu's letter,
// A answers Y (or the letter the d-pad chose) and B answers N; at the
// initials, up and down go through the letters, A takes one, B takes it back
// and Start finishes. Nothing here knows the game beyond what the machine
// shows: the cursor, and what the waiting game takes.
//
// A host looks at its pad at the end of every slice and hands MapGamepad
// what it holds now; while the stick is out of its centre (PadGliding) the
// host keeps slicing each display frame, so the pointer glides.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/common/virtual_clock.h"

namespace kelvarin {

enum class PadButton { A, B, X, Y, Back, Start, Up, Down, Left, Right };
constexpr std::size_t PadButtonCount = 10;

// What the pad holds at one look.
struct PadState {
  std::array<bool, PadButtonCount> held{};
  // The left stick, -1 to 1 on each axis; right and down are positive.
  double stickX = 0;
  double stickY = 0;
};

bool Held(const PadState& state, PadButton button);
void SetHeld(PadState& state, PadButton button, bool held);

// What the game takes now, as the machine shows it.
struct PadContext {
  bool cursorShown = false;
  KeysAsked asked = KeysAsked::Anything;
  std::string choices;  // KeysAsked::OneOf: the letters, in upper case
  int pointerX = 0;     // the mouse driver's cursor, in screen pixels
  int pointerY = 0;
};

PadContext PadContextOf(const Machine& pc);

// What the mapping remembers from one look to the next.
struct Gamepad {
  PadState last;
  double x = -1;  // the pointer's place with its fractions; below 0: not yet known
  double y = -1;
  int sentX = -1;  // the place last delivered, to notice the mouse or the game moving it
  int sentY = -1;
  char letter = 'A';       // the initial that up and down have come to
  std::size_t choice = 0;  // the letter of a question or menu they have come to
  KeysAsked asked = KeysAsked::Anything;
};

// The stick's dead centre: a pad at rest never drifts.
constexpr double StickDeadZone = 0.2;
// The pointer's speed with the stick at its edge, in screen pixels of width
// a second (a board cell is 39 wide); it grows with the deflection's 2.5th
// power, so a small push moves a pixel at a time.
constexpr double PointerTopSpeed = 600;
// A d-pad press moves the pointer by one board cell.
constexpr int CellStepX = 39;
constexpr int CellStepY = 26;

// The input of one look at the pad, elapsed real microseconds after the
// look before, in the order the host delivers it.
std::vector<HostInput> MapGamepad(Gamepad& pad, const PadState& now, const PadContext& context,
                                  std::int64_t elapsedMicros);

// True while the stick is out of its centre: the pointer is gliding.
bool PadGliding(const PadState& state);

// What the pad is choosing, for the host to show the player ("initial K",
// "choice R"); empty when it chooses nothing.
std::string PadPrompt(const Gamepad& pad, const PadContext& context);

// The mapping as --help tells it: a button, and what it does.
struct PadHelpLine {
  const char* button;
  const char* meaning;
};
extern const std::array<PadHelpLine, 8> GamepadHelp;

}  // namespace kelvarin
