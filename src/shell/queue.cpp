#include "shell/queue.h"

#include <vector>

#include "board/NUMBERS.h"
#include "game/game.h"
#include "platform/clock.h"
#include "platform/surface.h"

namespace kelvarin {

namespace {

constexpr int Blocks = 32;
constexpr int BlockSize = 9;
// Special pieces (kinds 8 and 11) land in elements 1..212, directional pipes
// (kinds 9 and 10) in 1..215, so the first pieces of a level are plain pipes.
constexpr int SpecialPieces = 14;
constexpr int SpecialReach = 212;
constexpr int DirectionalPieces = 10;
constexpr int DirectionalReach = 215;
// Directional pipes come only after this level.
constexpr int DirectionalFromAfter = 6;

// The queue slots top to bottom, as QueueY rows; the bottom one is the pick
// slot. QueueY(4) stays black.
constexpr int SlotRows[4] = {1, 2, 3, 5};
constexpr int QueueX = 13;

// INT(Random x n) + m, after a reseed from the time of day.
int FreshDraw(Machine& pc, int n, int m) {
  ReseedFromClock(pc);
  return INT(Random(pc.clock) * n) + m;
}

// A plain pipe link, kind 2..7, without a new reseed.
int PipeLink(Machine& pc) { return INT(Random(pc.clock) * 6) + 2; }

// One shuffled block of nine: each link 2..7 at least once, the cross pipe
// at most once.
void FillBlock(Game& game, int& count) {
  Machine& pc = game.pc;
  std::vector<int> perm;
  NUMBERS(pc, BlockSize, perm);
  for (int j = 1; j <= BlockSize; ++j) {
    ++count;
    int kind = perm[j];
    if (kind == 1 && FreshDraw(pc, 7, 1) == 4) kind = PipeLink(pc);
    if (kind > 7) kind = FreshDraw(pc, 6, 2);
    game.state.pieceSequence[count] = kind;
  }
}

// Scatters times pieces of kind first or second over elements 1..reach.
void Scatter(Game& game, int times, int reach, int first, int second) {
  Machine& pc = game.pc;
  for (int i = 0; i < times; ++i) {
    ReseedFromClock(pc);
    const int p = INT(Random(pc.clock) * reach) + 1;
    const int f = INT(Random(pc.clock) * 2) + 1;
    game.state.pieceSequence[p] = f == 1 ? first : second;
  }
}

}  // namespace

void FillSequence(Game& game) {
  game.state.queuePos = 0;
  int count = 0;
  for (int block = 0; block < Blocks; ++block) FillBlock(game, count);
  Scatter(game, SpecialPieces, SpecialReach, 8, 11);
  if (game.state.level > DirectionalFromAfter)
    Scatter(game, DirectionalPieces, DirectionalReach, 9, 10);
}

void DrawQueue(Game& game) {
  GameState& state = game.state;
  state.frontKind = 0;
  ++state.queuePos;
  if (state.queuePos == 200) state.queuePos = 1;
  for (int s = 1; s <= 4; ++s) {
    const int kind = state.pieceSequence[220 + s - state.queuePos];
    if (kind < 1 || kind > 11) continue;
    PutImage(game.pc.surface, QueueX, game.QueueY[SlotRows[s - 1]],
             game.sprites[PieceSpriteOfKind[kind]]);
    if (s == 4) state.frontKind = kind;
  }
}

}  // namespace kelvarin
