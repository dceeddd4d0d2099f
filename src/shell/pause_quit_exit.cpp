/*
 * Halts play for a dialog, or ends the program. Both dialogs start with OpenDialog, wait for an
 * answer, then restore the countdown time, copy page 1 back over page 0 and return the pointer to
 * its earlier place. A yes to the quit question is just recorded in quitConfirmed; the level loop
 * reads it and calls ExitGame.
 */
#include "shell/pause_quit_exit.h"

#include <string>

#include "game/game.h"
#include "game/input_waits.h"
#include "game/play_screen.h"
#include "platform/character_screen.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/program_end.h"
#include "platform/speaker.h"
#include "platform/strings.h"
#include "platform/surface.h"
#include "screens/FINALS.h"

namespace kelvarin {

namespace {

struct CellBox {
  int row1, col1, row2, col2;
};

struct DialogBoxes {
  CellBox shadow;
  CellBox panel;
  int frameColour;
  int fillColour;
};

constexpr DialogBoxes PauseBoxes = {{10, 25, 13, 55}, {9, 27, 12, 57}, 12, 15};
constexpr DialogBoxes QuitBoxes = {{10, 25, 14, 55}, {9, 27, 13, 57}, 15, 2};

// The dialog's black shadow and its panel.
void DrawDialogBoxes(Game& game, const DialogBoxes& boxes) {
  Surface& surface = game.pc.surface;
  const CellBox& s = boxes.shadow;
  const CellBox& p = boxes.panel;
  // The shadow must come first because the panel overlaps it: in PauseBoxes the panel ends at row
  // 12 and starts at column 27, leaving shadow row 13 and columns 25 and 26 in view.
  FramedCellBox(surface, s.row1, s.col1, s.row2, s.col2, 0, 0, 2, 2);
  FramedCellBox(surface, p.row1, p.col1, p.row2, p.col2, boxes.frameColour, boxes.fillColour, 2, 2);
}

// Polls until a press of either button; keys do not count.
void WaitForPress(Game& game) {
  int key = 0, scan = 0, left = 0, right = 0;
  do {
    PollInput(game.pc, game.state.mouseButtons, key, scan, left, right);
  } while (left == 0 && right == 0);
}

}  // namespace

void PauseGame(Game& game) {
  Machine& pc = game.pc;
  const PointerPlace pointer = OpenDialog(game);
  // The board is hidden while the game stands still.
  FillBox(pc.surface, 66, 25, 611, 310, 4);
  DrawDialogBoxes(game, PauseBoxes);
  if (SoundOn(game)) Tone(pc, 400, 0.3);
  DrawText(game, "GAME PAUSED. . .", 260, 120, Colour(4), game.TextFont);
  DrawText(game, "Click to Continue", 250, 138, Colour(0), game.TextFont);
  DrainInput(game);
  WaitForPress(game);
  // The press that ends the pause is drained too, since the level loop takes a press as picking up
  // or placing a piece.
  DrainInput(game);
  RestoreCountdownTime(game);
  CopyPage(pc.surface, 1, 0);
  SetMousePos(pc, pointer.x, pointer.y);
  ShowMouse(pc);
}

void ConfirmQuit(Game& game) {
  Machine& pc = game.pc;
  const PointerPlace pointer = OpenDialog(game);
  DrawDialogBoxes(game, QuitBoxes);
  DrawShadowedText(game, "QUIT KELVARIN GAME ?", 230, 125, Colour(15), game.TextFont);
  DrawShadowedText(game, "           (Y/N)", 236, 145, Colour(14), game.TextFont);
  if (SoundOn(game)) {
    for (int f = 100; f <= 500; f += 100) {
      Tone(pc, f, 0.1);
      WaitTicks(pc, 1);
    }
  }
  std::string answer = " ";
  WaitAllowedKey(pc, "YyNn", answer);
  UpperCase(answer);
  RestoreCountdownTime(game);
  // N leaves the flag as it was; PlayLevel sets it to 0 before the level's loop starts.
  if (answer == "Y") game.state.quitConfirmed = 1;
  CopyPage(pc.surface, 1, 0);
  DrainInput(game);
  SetMousePos(pc, pointer.x, pointer.y);
  ShowMouse(pc);
}

void ExitGame(Game& game) {
  Machine& pc = game.pc;
  ExitScreen(pc, game.sprites[ExitImageB], game.sprites[ExitImageC], game.sprites[ExitImageD]);
  SetTextMode(pc.surface);
  ResetPalette(pc.surface);
  ClearScreen(pc);
  // The exception is the way out of the endless loop in StartUp; 0 marks a normal end, where
  // ShowMissingFiles throws 1.
  throw ProgramEnd{0, ""};
}

}  // namespace kelvarin
