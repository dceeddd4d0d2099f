/*
 * Draws the game's text, plain or shadowed, with its own fonts on the PC's surface.
 */
#include "game/game.h"

#include "text/PRINTFNT.h"

namespace kelvarin {

void DrawText(Game& game, const std::string& text, int x, int y, int colour, int font, int scale,
              int underline) {
  PrintText(game.pc.surface, game.fonts, text, x, y, colour, font, scale, underline);
}

void DrawShadowedText(Game& game, const std::string& text, int x, int y, int colour, int font,
                      int offset, int scale, int underline) {
  // The shadow goes first so that the text covers it: with offset 2, text at (130, 3) has its
  // shadow at (132, 5).
  DrawText(game, text, x + offset, y + offset, Colour(0), font, scale, underline);
  DrawText(game, text, x, y, colour, font, scale, underline);
}

}  // namespace kelvarin
