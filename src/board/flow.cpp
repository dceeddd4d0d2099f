#include "board/flow.h"

#include <array>

#include "game/game.h"
#include "game/play_screen.h"

namespace kelvarin {

namespace {

// Colours the water reads ahead of it.
constexpr int ChannelGrey = 7;
constexpr int ChannelWhite = 15;
constexpr int WaterColour = 9;
constexpr int BonusMarker = 6;
constexpr int PointMarker = 10;
constexpr int ArrowYellow = 14;
constexpr int Hole1Marker = 5;
constexpr int Hole2Marker = 13;

// Points.
constexpr double LoopPoints = 50;
constexpr double BonusMarkerPoints = 300;
constexpr double PointMarkerPoints = 50;
constexpr double ArrowPoints = 50;
constexpr double HolePoints = 75;
constexpr double StretchPoints = 2;  // for every fifth block drawn
constexpr int BlocksPerStretch = 5;

// A dead end: this many failed tries in one step end the level.
constexpr int MostFailedTries = 100;

struct Offset {
  int dx, dy;
};

// Per direction (index 1 up, 2 right, 3 down, 4 left): one pixel on, the
// pixel just ahead of the 7 x 6 block, the pixel two beyond a stream of
// water lying across the way, the jump that puts the block on that stream,
// and where the water comes out of a hole, from the hole cell's corner.
struct Heading {
  Offset step;
  Offset ahead;
  Offset crossing;
  Offset jump;
  Offset holeExit;
};

constexpr std::array<Heading, 5> Headings = {{
    {},
    {{0, -1}, {0, -1}, {0, -8}, {0, -6}, {16, 3}},
    {{1, 0}, {7, 0}, {15, 0}, {7, 0}, {25, 10}},
    {{0, 1}, {0, 6}, {0, 13}, {0, 6}, {16, 18}},
    {{-1, 0}, {-1, 0}, {-9, 0}, {-7, 0}, {5, 10}},
}};

// A run of 0.1-tick tones: base + rise x i, plus a random part below
// spread (drawn after a reseed) when spread is not 0.
struct FlowSound {
  int tones;
  int base;
  int rise;
  int spread;
};

constexpr FlowSound LoopSound = {41, 100, 5, 0};
constexpr FlowSound BonusSound = {41, 300, 5, 0};
constexpr FlowSound HoleSound = {15, 75, 0, 300};
constexpr FlowSound MarkerSound = {5, 200, 0, 400};

constexpr double FlowToneTicks = 0.1;

void Play(Game& game, const FlowSound& sound) {
  if (game.state.soundOff != 0) return;
  for (int i = 0; i < sound.tones; ++i) {
    int frequency = sound.base + sound.rise * i;
    if (sound.spread != 0) {
      ReseedFromClock(game.pc);
      frequency = RandomInt(game.pc, frequency, frequency + sound.spread - 1);
    }
    Tone(game.pc, frequency, FlowToneTicks);
  }
}

void Score(Game& game, double points, const FlowSound& sound) {
  game.state.score += points;
  Play(game, sound);
}

void Move(WaterHead& head, Offset by, int times = 1) {
  head.x += by.dx * times;
  head.y += by.dy * times;
}

int PixelAt(Game& game, const WaterHead& head, Offset at) {
  return GetPixel(game.pc.surface, head.x + at.dx, head.y + at.dy);
}

// Water ahead: the block crosses it when the pixel two beyond is grey
// channel, landing exactly on the old stream. That makes a loop.
bool CrossStream(Game& game, const Heading& heading) {
  if (PixelAt(game, game.head, heading.crossing) != ChannelGrey) return false;
  Move(game.head, heading.jump);
  game.state.loops += 1;
  game.state.score += LoopPoints;
  ShowLoops(game);
  Play(game, LoopSound);
  return true;
}

// The yellow arrow of a directional pipe lets vertical water through: rising
// water opens the blocking pixel above the arrow, falling water jumps the
// one below it. Sideways it blocks.
bool PassArrow(Game& game) {
  WaterHead& head = game.head;
  if (head.direction == Up) {
    SetPixel(game.pc.surface, head.x, head.y - 2, ChannelGrey);
    Move(head, Headings[Up].step);
  } else if (head.direction == Down) {
    Move(head, Headings[Down].step, 2);
  } else {
    return false;
  }
  Score(game, ArrowPoints, MarkerSound);
  return true;
}

// The water leaves from the other hole, at the exit on its way on.
void LeaveOtherHole(Game& game, int marker, const Heading& heading) {
  const int other = marker == Hole1Marker ? 2 : 1;
  game.head.x = game.ColX[game.holes.HoleCol[other]] + heading.holeExit.dx;
  game.head.y = game.RowY[game.holes.HoleRow[other]] + heading.holeExit.dy;
  Play(game, HoleSound);
  game.state.score += HolePoints;
}

// One try in the present direction: true when the head moved.
bool TryToMove(Game& game) {
  const Heading& heading = Headings[game.head.direction];
  const int ahead = PixelAt(game, game.head, heading.ahead);
  switch (ahead) {
    case ChannelGrey:
    case ChannelWhite:
      Move(game.head, heading.step);
      return true;
    case WaterColour:
      return CrossStream(game, heading);
    case BonusMarker:
      Move(game.head, heading.step);
      Score(game, BonusMarkerPoints, BonusSound);
      return true;
    case PointMarker:
      Move(game.head, heading.step);
      Score(game, PointMarkerPoints, MarkerSound);
      return true;
    case ArrowYellow:
      return PassArrow(game);
    case Hole1Marker:
    case Hole2Marker:
      LeaveOtherHole(game, ahead, heading);
      return true;
    default:
      return false;
  }
}

}  // namespace

void FlowStep(Game& game) {
  GameState& state = game.state;
  if (state.levelOver == 1) return;
  int failed = 0;
  while (state.levelOver != 1) {
    if (TryToMove(game)) {
      DrawWaterBlock(game);
      return;
    }
    failed += 1;
    if (failed > MostFailedTries) state.levelOver = 1;
    // A new way to try, at random; after the last failed try it is drawn
    // all the same.
    ReseedFromClock(game.pc);
    game.head.direction = RandomInt(game.pc, 1, 4);
  }
}

void DrawWaterBlock(Game& game) {
  PutImage(game.pc.surface, game.head.x, game.head.y, game.sprites[WaterDrop]);
  GameState& state = game.state;
  state.segmentCounter += 1;
  if (state.segmentCounter >= BlocksPerStretch) {
    state.segmentCounter = 0;
    state.score += StretchPoints;
    ShowScore(game);
  }
}

}  // namespace kelvarin
