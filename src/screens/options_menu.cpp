/*
 * Runs the options menu as a loop that redraws the menu, waits for one hot key and acts on it.
 * Sound, maker page and scoreboard return to the loop, whose redraw covers what they left; the
 * boss key and the return item go through CloseMenu and end it. Page 1 must stay untouched while
 * the menu is open, because CloseMenu copies it back as the play screen.
 */
#include "screens/options_menu.h"

#include <string>

#include "game/game.h"
#include "game/input_waits.h"
#include "game/play_screen.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/speaker.h"
#include "platform/surface.h"
#include "scores/top_ten.h"
#include "screens/maker_text.h"

namespace kelvarin {

namespace {

constexpr char Esc = 27;
// White with the hot-key letter in yellow.
constexpr int ItemColour = 15 + 14 * 16;  // MakeAttribute(15, 14)

// HotKeyCaption('H', ">igh Scores") gives "<", ESC "|", "H", ESC "|", ">igh Scores", so only the H
// takes the second colour. The first piece must be a std::string: a bare "<" + Esc would move a
// pointer, not join text.
std::string HotKeyCaption(char letter, const std::string& rest) {
  return std::string("<") + Esc + "|" + letter + Esc + "|" + rest;
}

enum class MenuFont { Text, Title };

struct MenuItem {
  char letter;
  const char* rest;
  int x, y;
  MenuFont font;
};

// A new item also needs its letter in the key string of OptionsMenu and a case in the switch
// there; without the case, its key falls to the default and closes the menu.
constexpr MenuItem MenuItems[] = {
    {'T', ">oggle Sound  On/Off", 230, 95, MenuFont::Text},
    {'G', ">avrune Software Games", 230, 125, MenuFont::Text},
    {'H', ">igh Scores", 230, 155, MenuFont::Text},
    {'B', ">oss Key", 230, 185, MenuFont::Text},
    {'R', ">eturn to Game", 243, 262, MenuFont::Title},
};

void DrawMenu(Game& game) {
  Surface& surface = game.pc.surface;
  FramedBox(surface, 66, 25, 611, 310, 1, 1, 0, 0);
  DrawShadowedText(game, "Kelvarin Options Menu", 230, 43, Colour(14), game.TitleFont);
  // The black box, one row lower and two columns to the left, is the shadow of the box drawn over
  // it next.
  FramedCellBox(surface, 7, 19, 17, 61, 0, 0, 2, 2);
  FramedCellBox(surface, 6, 21, 16, 63, 12, 8, 2, 2);
  for (const MenuItem& item : MenuItems)
    DrawShadowedText(game, HotKeyCaption(item.letter, item.rest), item.x, item.y, ItemColour,
                     item.font == MenuFont::Title ? game.TitleFont : game.TextFont);
}

void ToggleSound(Game& game) {
  game.state.soundOff = game.state.soundOff == 0 ? 1 : 0;
  FramedCellBox(game.pc.surface, 6, 21, 16, 63, 12, 8, 2, 2);
  DrawShadowedText(game, game.state.soundOff ? "SOUND IS OFF" : "SOUND IS ON", 266, 135, ItemColour,
                   game.TextFont);
  // This tests the new setting, so switching the sound on is heard and switching it off is silent.
  if (game.state.soundOff == 0) Tone(game.pc, 300, 0.3);
  WaitSeconds(game.pc, 2);
}

// Gives the game back: the countdown time set back, the pointer confined as
// the player's state needs it, the play screen restored.
void CloseMenu(Game& game, const PointerPlace& pointer) {
  Machine& pc = game.pc;
  RestoreCountdownTime(game);
  if (game.state.dialogContext == 1) {
    ConfinePicking(game);
  } else {
    SetMouseLimits(pc, game.ColX[1], game.RowY[1], game.ColX[15], game.RowY[12]);
    SetMousePos(pc, pointer.x, pointer.y);
  }
  CopyPage(pc.surface, 1, 0);
  DrainInput(game);
  ShowMouse(pc);
}

}  // namespace

// Leaves the screen black on return; the caller has to bring the picture back.
void BossKey(Game& game) {
  FillBox(game.pc.surface, 0, 0, 639, 349, 0);
  FlushKeyboard(game.pc);
  DrainInput(game);
  WaitKeyOrClick(game);
}

void ShowMakerPage(Game& game) {
  FillBox(game.pc.surface, 66, 25, 611, 310, 1);
  DrawText(game, " G A V R U N E    S O F T W A R E    G A M E S ", 152, 30, Colour(14),
           game.TextFont, 1, 1);
  for (std::size_t i = 0; i < MakerLines.size(); ++i)
    DrawText(game, std::string(MakerLines[i]), MakerX, MakerY[i], ItemColour, game.TextFont);
  DrawText(game, std::string(MakerName), MakerX, MakerY[0], Colour(14), game.TextFont);
  FlushKeyboard(game.pc);
  DrainInput(game);
  WaitForKeyOrPress(game);
}

void OptionsMenu(Game& game) {
  Machine& pc = game.pc;
  const PointerPlace pointer = OpenDialog(game);
  FramedBox(pc.surface, 66, 329, 611, 345, 0, 4, 1, 1);
  if (game.state.soundOff == 0) Tone(pc, 300, 0.3);

  for (;;) {
    DrawMenu(game);
    FlushKeyboard(pc);
    std::string key = " ";
    WaitAllowedKey(pc, "TtGgHhRrBb", key);
    switch (key[0]) {
      case 'T':
        ToggleSound(game);
        break;
      case 'G':
        ShowMakerPage(game);
        break;
      case 'H':
        // The 1 keeps ShowScoreboard from copying pages. With 0 it would save the menu over the
        // play screen held in page 1.
        ShowScoreboard(game, 1);
        break;
      case 'B':
        BossKey(game);
        CloseMenu(game, pointer);
        return;
      default:
        CloseMenu(game, pointer);
        return;
    }
  }
}

}  // namespace kelvarin
