#include "game/input_waits.h"

#include "game/game.h"
#include "game/play_screen.h"
#include "platform/input.h"
#include "platform/speaker.h"

namespace kelvarin {

namespace {

struct MouseConfinement {
  int xMin, yMin, xMax, yMax;
  int x, y;  // where the cursor is put
};

// Picking: on the right part of the pick slot (the driver keeps the cursor
// inside, so x becomes 49). Holding: anywhere over the board.
constexpr MouseConfinement PickingConfinement = {40, 166, 49, 185, 50, 170};
constexpr MouseConfinement HoldingConfinement = {66, 25, 611, 311, 84, 181};

void Confine(Game& game, const MouseConfinement& confinement) {
  SetMouseLimits(game.pc, confinement.xMin, confinement.yMin, confinement.xMax, confinement.yMax);
  SetMousePos(game.pc, confinement.x, confinement.y);
}

}  // namespace

Poll PollOnce(Game& game) {
  Poll poll;
  PollInput(game.pc, game.state.mouseButtons, poll.key, poll.scan, poll.left, poll.right);
  return poll;
}

void DrainInput(Game& game) {
  for (int i = 0; i < 10; ++i) PollOnce(game);
}

void WaitKeyOrClick(Game& game) {
  if (SoundOn(game)) Tone(game.pc, 300, 0.2);
  WaitForKeyOrPress(game);
}

void WaitForKeyOrPress(Game& game) {
  for (;;) {
    const Poll poll = PollOnce(game);
    if (poll.key != 0 || poll.scan != 0 || poll.Pressed()) return;
  }
}

void ConfinePicking(Game& game) { Confine(game, PickingConfinement); }

void ConfineHolding(Game& game) { Confine(game, HoldingConfinement); }

}  // namespace kelvarin
