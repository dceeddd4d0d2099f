#include "board/level_end.h"

#include <array>
#include <string>

#include "board/cells.h"
#include "game/game.h"
#include "game/play_screen.h"
#include "scores/top_ten.h"

namespace kelvarin {

namespace {

// A box in 8 x 14 text cells, framed 2 pixels thick.
struct CellBox {
  int row1, col1, row2, col2;
  int frameColour, fillColour;
};

// A message box: the panel, over a black shadow box when it has one.
struct MessageBox {
  bool shadowed;
  CellBox shadow;
  CellBox panel;
};

constexpr CellBox MessageShadow = {10, 25, 13, 55, 0, 0};

constexpr MessageBox LevelOverBox = {true, MessageShadow, {9, 27, 12, 57, 12, 14}};
constexpr MessageBox LoopBonusBox = {true, MessageShadow, {9, 27, 12, 57, 12, 1}};
constexpr MessageBox RemovingPipesBox = {false, {}, {9, 27, 12, 57, 12, 1}};
constexpr MessageBox SinkMissedBox = {false, {}, {9, 27, 12, 57, 14, 2}};
constexpr MessageBox BonusRoundMadeBox = {true, MessageShadow, {9, 27, 12, 57, 12, 4}};
constexpr MessageBox PlayAgainBox = {true, {10, 25, 14, 54, 0, 0}, {9, 27, 13, 56, 15, 2}};

// Where a message's text stands, its colour and its font.
struct Caption {
  int x, y;
  int colour;
  int Game::*font;
};

constexpr Caption LevelOverCaption = {252, 130, 4, &Game::TitleFont};
constexpr Caption BonusRoundOverCaption = {246, 130, 4, &Game::TitleFont};
constexpr Caption LoopsMadeCaption = {233, 122, 15, &Game::TitleFont};
constexpr Caption AddingBonusCaption = {233, 140, 15, &Game::TitleFont};
constexpr Caption RemovingPipesCaption = {236, 130, 15, &Game::TitleFont};
constexpr Caption SinkMissedCaption = {229, 130, 14, &Game::TextFont};
constexpr Caption BonusRoundMadeCaption = {227, 130, 14, &Game::TextFont};
constexpr Caption PlayAgainCaption = {230, 125, 14, &Game::TextFont};
constexpr Caption YesNoCaption = {236, 148, 15, &Game::TextFont};

// The number in the loop-bonus lines shows in this colour.
constexpr int BonusNumberColour = 14;

// A run of tones: from, from + step, ... up to to, each followed by a wait of
// ticksAfter clock ticks.
struct Melody {
  int from, to, step;
  double duration;
  int ticksAfter;
};

constexpr Melody LevelOverMelody = {300, 400, 10, 0.1, 1};
constexpr Melody LoopBonusMelody = {400, 500, 10, 0.3, 0};
constexpr Melody BonusRoundMadeMelody = {100, 500, 25, 0.1, 1};
constexpr Melody PlayAgainMelody = {100, 500, 100, 0.1, 1};

// The loop bonus: from this many loops made in a level on, these points.
struct LoopBonus {
  int loops;
  double points;
};

constexpr std::array<LoopBonus, 6> LoopBonusTable = {{
    {0, 0},
    {4, 400},
    {8, 800},
    {12, 1500},
    {16, 3000},
    {20, 5000},
}};

constexpr double PointsPerEmptyPipe = 20;
constexpr double PointsBetweenBonusRounds = 8000;
// A level whose water missed the sink needs more than its score.
constexpr double SinkMissedShortfall = 5;

// The four wall cells of row 6 that the game-over frames cover.
constexpr int GameOverRow = 6, GameOverFirstCol = 6, GameOverLastCol = 9;
constexpr std::array<SpriteId, 3> GameOverFrames = {LevelEndFrame1, LevelEndFrame2, LevelEndFrame3};

void PlayTone(Game& game, int frequency, double duration) {
  if (game.state.soundOff == 0) Tone(game.pc, frequency, duration);
}

void PlayMelody(Game& game, const Melody& melody) {
  if (game.state.soundOff != 0) return;
  for (int frequency = melody.from; frequency <= melody.to; frequency += melody.step) {
    Tone(game.pc, frequency, melody.duration);
    WaitTicks(game.pc, static_cast<std::uint16_t>(melody.ticksAfter));
  }
}

void DrawCellBox(Game& game, const CellBox& box) {
  FramedCellBox(game.pc.surface, box.row1, box.col1, box.row2, box.col2, box.frameColour,
                box.fillColour, 2, 2);
}

void DrawMessageBox(Game& game, const MessageBox& box) {
  if (box.shadowed) DrawCellBox(game, box.shadow);
  DrawCellBox(game, box.panel);
}

void DrawCaption(Game& game, const std::string& text, const Caption& caption) {
  DrawShadowedText(game, text, caption.x, caption.y, Colour(caption.colour), game.*caption.font);
}

// A loop-bonus line: the number between the two texts shows in yellow
// through the colour-swap escape pairs; the shadow has no escapes.
void DrawBonusLine(Game& game, const std::string& before, double number, const std::string& after,
                   const Caption& caption) {
  const std::string swap = "\x1b|";
  const std::string digits = NumberText(number);
  const int font = game.*caption.font;
  DrawText(game, before + digits + after, caption.x + 1, caption.y + 1, Colour(0), font);
  DrawText(game, before + swap + digits + swap + after, caption.x, caption.y,
           MakeAttribute(caption.colour, BonusNumberColour), font);
}

double LoopBonusPoints(int loops) {
  double points = 0;
  for (const LoopBonus& step : LoopBonusTable)
    if (loops >= step.loops) points = step.points;
  return points;
}

void AnnounceLevelOver(Game& game) {
  DrawMessageBox(game, LevelOverBox);
  PlayMelody(game, LevelOverMelody);
  if (game.state.bonusRound == 1)
    DrawCaption(game, " BONUS ROUND OVER", BonusRoundOverCaption);
  else
    DrawCaption(game, "LEVEL: " + NumberText(game.state.level) + "  OVER", LevelOverCaption);
  WaitSeconds(game.pc, 2);
}

void PayLoopBonus(Game& game) {
  const double bonus = LoopBonusPoints(game.state.loops);
  if (bonus == 0) return;
  Surface& screen = game.pc.surface;
  DrawMessageBox(game, LoopBonusBox);
  DrawBonusLine(game, "BONUS:", game.state.loops, " LOOPS MADE", LoopsMadeCaption);
  WaitTicks(game.pc, 9);
  DrawBonusLine(game, "ADDING", bonus, " TO SCORE", AddingBonusCaption);
  PlayMelody(game, LoopBonusMelody);
  WaitSeconds(game.pc, 2);
  game.state.score += bonus;
  CopyPage(screen, 1, 0);
  WaitTicks(game.pc, 6);
  ShowScore(game);
  PlayTone(game, 500, 0.4);
  WaitSeconds(game.pc, 1);
  CopyPage(screen, 0, 1);
}

// Every placed pipe that no water reached is framed in yellow, erased and
// charged.
void RemoveEmptyPipes(Game& game) {
  Surface& screen = game.pc.surface;
  DrawMessageBox(game, RemovingPipesBox);
  PlayTone(game, 400, 0.3);
  DrawCaption(game, "REMOVING EMPTY PIPES", RemovingPipesCaption);
  WaitSeconds(game.pc, 1);
  CopyPage(screen, 1, 0);
  WaitTicks(game.pc, 7);
  for (int c = 1; c <= 14; ++c) {
    for (int r = 1; r <= 11; ++r) {
      if (!IsPlacedPiece(game, c, r) || PipeWasUsed(game, c, r)) continue;
      PlayTone(game, 200, 0.3);
      DrawBoxOutline(screen, game.ColX[c], game.RowY[r], game.ColX[c + 1] - 1, game.RowY[r + 1] - 1,
                     14);
      WaitTicks(game.pc, 1);
      DrawInCell(game, c, r, EmptyCell);
      game.state.score -= PointsPerEmptyPipe;
      ShowScore(game);
      WaitTicks(game.pc, 4);
    }
  }
}

// On a sink level the water must have ended in the sink; otherwise the level
// is lost, whatever its score.
void CheckSink(Game& game) {
  Surface& screen = game.pc.surface;
  CopyPage(screen, 0, 1);
  if (SinkReached(game)) return;
  WaitSeconds(game.pc, 1);
  DrawMessageBox(game, SinkMissedBox);
  PlayTone(game, 400, 0.3);
  DrawCaption(game, "DID NOT END INTO SINK", SinkMissedCaption);
  WaitSeconds(game.pc, 2);
  game.state.scoreNeeded = game.state.score + SinkMissedShortfall;
  CopyPage(screen, 1, 0);
}

void DecideBonusRound(Game& game) {
  GameState& state = game.state;
  state.bonusRound = 0;
  if (state.score >= state.scoreNeeded && state.score >= state.nextBonusAt) {
    state.bonusRound = 1;
    state.nextBonusAt += PointsBetweenBonusRounds;
  }
  if (state.score < state.scoreNeeded || state.bonusRound != 1) return;
  Surface& screen = game.pc.surface;
  CopyPage(screen, 0, 1);
  DrawMessageBox(game, BonusRoundMadeBox);
  PlayMelody(game, BonusRoundMadeMelody);
  DrawCaption(game, "* BONUS ROUND MADE *", BonusRoundMadeCaption);
  WaitSeconds(game.pc, 2);
  CopyPage(screen, 1, 0);
}

void ShowGameOverFrames(Game& game) {
  for (int c = GameOverFirstCol; c <= GameOverLastCol; ++c)
    DrawInCell(game, c, GameOverRow, WallTile);
  WaitTicks(game.pc, 5);
  for (std::size_t frame = 0; frame < GameOverFrames.size(); ++frame) {
    PutImage(game.pc.surface, game.ColX[GameOverFirstCol], game.RowY[GameOverRow],
             game.sprites[GameOverFrames[frame]]);
    PlayTone(game, 200 * static_cast<int>(frame + 1), 0.2);
    WaitTicks(game.pc, 8);
  }
}

// The end of a lost game: its picture, the top ten, and the question whether
// to play again; no ends the program.
AfterLevel EndGame(Game& game) {
  ShowGameOverFrames(game);
  TopTenSequence(game);
  DrawMessageBox(game, PlayAgainBox);
  PlayMelody(game, PlayAgainMelody);
  DrawCaption(game, "PLAY ANOTHER GAME ?", PlayAgainCaption);
  DrawCaption(game, "          (Y/N)", YesNoCaption);
  std::string answer = " ";
  WaitAllowedKey(game.pc, "YyNn", answer);
  CopyPage(game.pc.surface, 1, 0);
  if (answer == "N") return AfterLevel::Exit;
  // The saved last board stays on the monitor while the new game is drawn.
  ShowPage(game.pc, game.PageOffset[1]);
  return AfterLevel::NewGame;
}

}  // namespace

AfterLevel EndLevel(Game& game) {
  GameState& state = game.state;
  HideMouse(game.pc);
  CopyPage(game.pc.surface, 0, 1);
  AnnounceLevelOver(game);
  PayLoopBonus(game);
  if (state.bonusRound == 0) RemoveEmptyPipes(game);
  state.levelOver = 0;
  state.waterFlowing = 0;
  state.loops = 0;
  state.segmentCounter = 0;
  if (state.bonusRound == 0 && state.score >= state.scoreNeeded && state.sinkLevel == 1)
    CheckSink(game);
  DecideBonusRound(game);
  if (state.score >= state.scoreNeeded || state.bonusRound == 1) return AfterLevel::NextLevel;
  return EndGame(game);
}

}  // namespace kelvarin
