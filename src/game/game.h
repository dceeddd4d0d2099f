// The long-lived records of one running game, made at start-up and passed by
// reference to the operations that need them: the emulated PC, the play
// state, the sprite bank, the fonts, the coordinate tables and the board's
// four small records.
#pragma once

#include <array>
#include <string>

#include "game/board_records.h"
#include "game/game_state.h"
#include "game/sprite_bank.h"
#include "platform/machine.h"
#include "text/GETFONT.h"

namespace kelvarin {

struct Game {
  explicit Game(Machine& machine) : pc(machine) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Machine& pc;
  GameState state;
  SpriteBank sprites;
  FontStore fonts = EmptyFontStore();
  int TitleFont = 0;
  int TextFont = 0;
  int ThirdFont = 0;
  std::array<int, 2> PageOffset = {Page0Offset, Page1Offset};
  // ColX(1..17), RowY(1..15), QueueY(1..9); index 0 unused.
  std::array<int, 18> ColX{};
  std::array<int, 16> RowY{};
  std::array<int, 10> QueueY{};
  HolePair holes;
  ShiftingWalls walls;
  SinkCell sink;
  WaterHead head;
};

// The text colour value of one colour c: MakeAttribute(c, c).
constexpr int Colour(int c) { return c * 17; }

// Text at scale 1, underline 0, direction 0 unless given.
void DrawText(Game& game, const std::string& text, int x, int y, int colour, int font,
              int scale = 1, int underline = 0);
// Shadowed text: first in colour 0, offset pixels right of and below its
// place, then in its colour at its place.
void DrawShadowedText(Game& game, const std::string& text, int x, int y, int colour, int font,
                      int offset = 1, int scale = 1, int underline = 0);

}  // namespace kelvarin
