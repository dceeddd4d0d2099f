/*
 * Runs the directions as a dialog over the play screen. MOREDIR shows the opening pages and leaves
 * page 3 half drawn; ShowDirections finishes that page, then draws, waits and clears its way
 * through the rest. The closing steps copy page 1 back and restore the countdown time and the
 * pointer, so a new page belongs before them.
 */
#include "screens/directions.h"

#include "game/game.h"
#include "game/input_waits.h"
#include "game/play_screen.h"
#include "platform/input.h"
#include "platform/surface.h"
#include "screens/MOREDIR.h"

namespace kelvarin {

namespace {

struct LegendImage {
  SpriteId image;
  int column;  // drawn at ColX(column), RowY(5)
};

// The legend of page 3, under its two caption lines.
constexpr LegendImage Legend[] = {
    {PieceSprite2, 2}, {WellSpriteLeft, 4},    {HoleSprite1, 6},
    {PieceSprite9, 8}, {BonusPipeSprite1, 10}, {TubSprite, 12},
};

void DrawLegend(Game& game) {
  for (const LegendImage& legend : Legend)
    PutImage(game.pc.surface, game.ColX[legend.column], game.RowY[5], game.sprites[legend.image]);
}

void DrawLines(Game& game, std::span<const PageLine> lines) {
  DrawPageLines(game.pc, game.fonts, game.TextFont, lines);
}

void TurnPage(Game& game) { PageTurn(game.pc, game.state.soundOff); }

void Clear(Game& game) { ClearPage(game.pc, game.ColX, game.RowY); }

// The lower half of page 3: the bonus pipes and tubs, the cross pipe and the
// sink, each pair of lines beside its image.
void DrawPage3b(Game& game) {
  // The lines are taken in pairs, 0-1, 2-3 and 4-5, so the table must hold at least six; subspan
  // does not check its range.
  const std::span<const PageLine> lines = Page3bLines;
  DrawLines(game, lines.subspan(0, 2));
  PutImage(game.pc.surface, game.ColX[2], game.RowY[8] + 8, game.sprites[PieceSprite1]);
  DrawLines(game, lines.subspan(2, 2));
  PutImage(game.pc.surface, game.ColX[2], game.RowY[10] + 8, game.sprites[SinkSprite]);
  DrawLines(game, lines.subspan(4, 2));
}

}  // namespace

void ShowDirections(Game& game) {
  Machine& pc = game.pc;
  const PointerPlace pointer = OpenDialog(game);

  MOREDIR(pc, game.state.soundOff, game.ColX, game.RowY);

  DrawLegend(game);
  DrawLines(game, Page3aLines);
  TurnPage(game);
  // Clears from row 6 down only, so the legend images, which start at row 5, are not wiped with
  // the text below.
  ClearLowerPage(pc, game.ColX, game.RowY);

  DrawPage3b(game);
  TurnPage(game);
  Clear(game);

  DrawPageTitle(pc, game.fonts, game.TextFont, ScoringTitle);
  DrawLines(game, Page4Lines);
  TurnPage(game);
  Clear(game);

  DrawPageTitle(pc, game.fonts, game.TextFont, ScoringTitle);
  DrawLines(game, Page5Lines);
  TurnPage(game);
  Clear(game);

  DrawPageTitle(pc, game.fonts, game.TextFont, KeysTitle);
  DrawLines(game, Page6Lines);
  // The last page replaces the prompt MOREDIR drew, because the next key leads back to the game.
  DrawPagePrompt(pc, game.fonts, game.TextFont, ReturnPrompt, ReturnPromptX);
  TurnPage(game);

  CopyPage(pc.surface, 1, 0);
  DrainInput(game);
  RestoreCountdownTime(game);
  // The pointer is moved before it is shown, so it appears at once where the player left it.
  SetMousePos(pc, pointer.x, pointer.y);
  ShowMouse(pc);
}

}  // namespace kelvarin
