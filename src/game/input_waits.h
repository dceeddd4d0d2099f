// Reading the input the way play does: one poll at a time, the waits for a
// key or a press, and the mouse confinements of picking and holding a piece.
#pragma once

namespace kelvarin {

struct Game;

// What one look at the keyboard and the mouse found.
struct Poll {
  int key = 0;
  int scan = 0;
  int left = 0;
  int right = 0;
  bool Pressed() const { return left != 0 || right != 0; }
};

Poll PollOnce(Game& game);
void DrainInput(Game& game);
void WaitKeyOrClick(Game& game);
// Polls until a poll reports a key (character or scan code not 0) or a press
// of either button.
void WaitForKeyOrPress(Game& game);

// The mouse confinement of the picking state (no piece held).
void ConfinePicking(Game& game);
// The mouse confinement of the holding state (a piece in hand).
void ConfineHolding(Game& game);

}  // namespace kelvarin
