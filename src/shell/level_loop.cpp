#include "shell/level_loop.h"

#include <array>
#include <cstdint>

#include "board/cells.h"
#include "board/flow.h"
#include "board/level_setup.h"
#include "game/game.h"
#include "game/input_waits.h"
#include "game/play_screen.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/speaker.h"
#include "platform/surface.h"
#include "screens/directions.h"
#include "screens/options_menu.h"
#include "shell/pause_quit_exit.h"
#include "shell/queue.h"

namespace kelvarin {

namespace {

struct Countdown {
  int lastLevel;
  int seconds;
};

// The countdown gets shorter as the levels go up.
constexpr std::array<Countdown, 6> CountdownByLevel = {{
    {3, 40},
    {7, 35},
    {12, 30},
    {19, 25},
    {25, 20},
    {29, 15},
}};
constexpr int LateLevelCountdown = 10;
constexpr int BonusRoundCountdown = 20;

constexpr int PickSlotX = 13;
constexpr int PickSlotY = 166;
constexpr int DissolveRounds = 20;
constexpr int DissolvePixels = 30;

// The player's state, as the options menu must restore it.
enum PlayerState { Picking = 1, Holding = 2 };

void PrepareLevel(Game& game) {
  Machine& pc = game.pc;
  GameState& state = game.state;
  ClearBoard(game);
  FillBox(pc.surface, 5, 46, 58, 196, 0);
  DrawBoxOutline(pc.surface, 5, 46, 58, 196, 0);
  // The sequence is built before the level number moves on.
  state.pieceSequence = {};
  FillSequence(game);
  if (state.bonusRound == 0) ++state.level;
  SetUpBoard(game);
  DrawQueue(game);
  ShowLoops(game);
  state.elapsedText = TimeText{};
  ConfinePicking(game);
  DrawPlayScreen(game);
  state.clockSeconds = CountdownSeconds(state.level, state.bonusRound);
  state.segmentCounter = 0;
  state.flowDelay = 1;
  ShowClockNumber(game, state.clockSeconds);
  ShowPage(pc, game.PageOffset[0]);
  WaitSeconds(pc, 1);
}

// The keys of the level loop; any other key does nothing.
void HandleKey(Game& game, const Poll& poll, PlayerState player) {
  GameState& state = game.state;
  if (poll.key == ' ' && poll.scan == 57) {
    // Once the water flows the space bar lets it run at full speed.
    if (state.waterFlowing == 1) state.flowDelay = 0;
    return;
  }
  switch (poll.key) {
    case 'P':
    case 'p':
      PauseGame(game);
      break;
    case 'O':
    case 'o':
      state.dialogContext = player;
      OptionsMenu(game);
      break;
    case 'D':
    case 'd':
      ShowDirections(game);
      break;
    case 'Q':
    case 'q':
      ConfirmQuit(game);
      if (state.quitConfirmed == 1) {
        HideMouse(game.pc);
        ExitGame(game);
      }
      break;
    default:
      break;
  }
}

// During the last second of the countdown every pass adds a random click.
void LastSecondClick(Game& game) {
  if (game.state.clockLeft == 1 && SoundOn(game))
    Tone(game.pc, INT(Random(game.pc.clock) * 250) + 75, 0.1);
}

void FlowAndWait(Game& game) {
  if (game.state.waterFlowing != 1) return;
  HideMouse(game.pc);
  FlowStep(game);
  ShowMouse(game.pc);
  WaitTicks(game.pc, static_cast<std::uint16_t>(game.state.flowDelay));
}

void PickUp(Game& game) {
  Machine& pc = game.pc;
  HideMouse(pc);
  PutImage(pc.surface, PickSlotX, PickSlotY, game.sprites[BlackCell]);
  if (SoundOn(game)) Tone(pc, 200, 0.5);
  game.state.heldKind = game.state.frontKind;
  ConfineHolding(game);
  ShowMouse(pc);
}

void Place(Game& game) {
  Machine& pc = game.pc;
  HideMouse(pc);
  PlacePiece(game);
  DrawQueue(game);
  DrainInput(game);
  ConfinePicking(game);
  if (game.state.shiftingWalls == 1) ShiftWalls(game);
  ShowMouse(pc);
}

// A click on the board with the piece in hand; true when it was placed.
bool TryPlace(Game& game) {
  int mx = 0, my = 0;
  GetMousePos(game.pc, mx, my);
  int c = 0, r = 0;
  if (!HitCell(game, mx, my, c, r)) return false;
  game.state.targetCol = c;
  game.state.targetRow = r;
  // A pipe with water at an edge stays.
  if (game.state.waterFlowing == 1 && CellHoldsWater(game, c, r)) return false;
  if (IsPlacedPiece(game, c, r)) {
    ClearCellAnimation(game);
  } else if (!IsEmptyCell(game, c, r)) {
    return false;  // a wall, the well, a hole, a sink or an object
  }
  Place(game);
  return true;
}

// Carries the piece to the board: passes until it is placed or the water
// stops, when the piece is lost.
void HoldingPasses(Game& game) {
  GameState& state = game.state;
  state.holding = 1;
  for (;;) {
    const Poll poll = PollOnce(game);
    HandleKey(game, poll, Holding);
    if (state.levelOver == 1) break;
    UpdateClock(game);
    LastSecondClick(game);
    FlowAndWait(game);
    if (poll.Pressed() && TryPlace(game)) break;
  }
  state.holding = 0;
}

void PickingPass(Game& game) {
  const Poll poll = PollOnce(game);
  HandleKey(game, poll, Picking);
  if (game.state.waterFlowing == 0) UpdateClock(game);
  LastSecondClick(game);
  FlowAndWait(game);
  if (!poll.Pressed()) return;
  PickUp(game);
  HoldingPasses(game);
}

// The prompt's shadow and panel, and its tone.
void PromptPanel(Game& game, int frame, int fill) {
  FramedCellBox(game.pc.surface, 10, 25, 15, 55, 0, 0, 2, 2);
  FramedCellBox(game.pc.surface, 9, 27, 14, 57, frame, fill, 2, 2);
  if (SoundOn(game)) Tone(game.pc, 400, 0.3);
}

}  // namespace

int CountdownSeconds(int level, int bonusRound) {
  if (bonusRound != 0) return BonusRoundCountdown;
  for (const Countdown& step : CountdownByLevel)
    if (level <= step.lastLevel) return step.seconds;
  return LateLevelCountdown;
}

bool HitCell(const Game& game, int mx, int my, int& c, int& r) {
  // Strict on both sides: a cell's first pixel column and row are its grid
  // lines and hit nothing.
  c = 0;
  r = 0;
  for (int k = 1; k <= 14; ++k)
    if (game.ColX[k] < mx && mx < game.ColX[k + 1]) c = k;
  for (int k = 1; k <= 11; ++k)
    if (game.RowY[k] < my && my < game.RowY[k + 1]) r = k;
  return c != 0 && r != 0;
}

AfterLevel PlayLevel(Game& game) {
  GameState& state = game.state;
  PrepareLevel(game);
  LevelStartPrompt(game);
  ShowMouse(game.pc);
  DrainInput(game);
  state.quitConfirmed = 0;
  state.clockStart = ClockTimeText(game.pc);
  while (state.levelOver == 0) PickingPass(game);
  return EndLevel(game);
}

void LevelStartPrompt(Game& game) {
  Machine& pc = game.pc;
  Surface& surface = pc.surface;
  const GameState& state = game.state;
  CopyPage(surface, 0, 1);
  PromptPanel(game, 15, state.sinkLevel == 1 ? 2 : 14);
  if (state.sinkLevel == 1) {
    DrawText(game, " YOU MUST END WATER", 230, 130, Colour(0), game.TextFont);
    DrawText(game, " INTO THE SINK !", 230, 155, Colour(0), game.TextFont);
    if (SoundOn(game))
      for (int f = 100; f <= 300; f += 10) Tone(pc, f, 0.1);
    WaitSeconds(pc, 3);
    PromptPanel(game, 14, 15);
  }
  DrawText(game, "CLICK MOUSE TO BEGIN", 242, 131, Colour(0), game.TitleFont);
  DrawShadowedText(
      game,
      state.bonusRound == 0 ? "        LEVEL: " + NumberText(state.level) : "      BONUS ROUND",
      239, 155, Colour(4), game.TitleFont);
  for (int i = 0; i < 15; ++i) PollOnce(game);
  WaitForKeyOrPress(game);
  CopyPage(surface, 1, 0);
}

void PlacePiece(Game& game) {
  const int kind = game.state.heldKind;
  if (kind < 1 || kind > 11) return;
  PutImage(game.pc.surface, game.ColX[game.state.targetCol], game.RowY[game.state.targetRow],
           game.sprites[PieceSpriteOfKind[kind]]);
}

void ClearCellAnimation(Game& game) {
  Machine& pc = game.pc;
  GameState& state = game.state;
  const int c = state.targetCol;
  const int r = state.targetRow;
  const int x = game.ColX[c];
  const int y = game.RowY[r];
  int keptX = 0, keptY = 0;
  GetMousePos(pc, keptX, keptY);
  HideMouse(pc);
  DrawBoxOutline(pc.surface, x, y, game.ColX[c + 1] - 1, game.RowY[r + 1] - 1, 4);
  for (int round = 0; round < DissolveRounds; ++round) {
    int dx = 0, dy = 0;
    for (int i = 0; i < DissolvePixels; ++i) {
      ReseedFromClock(pc);
      dx = INT(Random(pc.clock) * 38) + 1;
      dy = INT(Random(pc.clock) * 25) + 1;
      SetPixel(pc.surface, x + dx, y + dy, 4);
    }
    if (state.waterFlowing == 1) FlowStep(game);
    if (SoundOn(game)) Tone(pc, dx * dy + 100, 0.2);
    if (state.waterFlowing == 0) UpdateClock(game);
    WaitTicks(pc, 1);
    if (state.waterFlowing == 1) FlowStep(game);
    // Water that stops meanwhile cuts the animation short.
    if (state.levelOver == 1) break;
  }
  SetMousePos(pc, keptX, keptY);
  ShowMouse(pc);
}

}  // namespace kelvarin
