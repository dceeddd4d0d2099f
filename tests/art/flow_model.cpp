/*
 * Plays water through a small painted scene and gathers the ways it can end. MakeScene copies the
 * images from the sheet and paints the drains, FeedThrough can then lay a stream up to one side
 * and return the head, and FollowWater starts from a head, so they run in this order. FollowWater
 * keeps a stack of Flow values, each with its own canvas, because water already drawn changes what
 * later probes read. TryDirection decides a move from pixel colours; the placements serve to find
 * hole exits and to tell which image the block is over.
 */
#include "flow_model.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace kelvarin::art_test {

namespace {

constexpr int BlockWidth = 7;
constexpr int BlockHeight = 6;
constexpr int WaterColour = 9;
constexpr int ChannelColour = 7;
constexpr int MostSteps = 5000;  // far more than any scene's channels hold

struct Offset {
  int dx, dy;
};

// Indexed by direction 1 up, 2 right, 3 down, 4 left.
constexpr std::array<Offset, 5> Ahead = {
    {{0, 0}, {0, -1}, {BlockWidth, 0}, {0, BlockHeight}, {-1, 0}}};
// The second pixel beyond a stream that lies right ahead. Moving right with the block at x = 9,
// the stream fills columns 16 to 22 and the probe reads 9 + 15 = 24; moving up from y = 16 over
// rows 10 to 15, it reads row 8.
constexpr std::array<Offset, 5> Crossing = {{{0, 0}, {0, -8}, {15, 0}, {0, 13}, {-9, 0}}};
constexpr std::array<Offset, 5> Unit = {{{0, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
constexpr std::array<Offset, 5> HoleExit = {{{0, 0}, {16, 3}, {25, 10}, {16, 18}, {5, 10}}};

struct Rect {
  int x1, y1, x2, y2;
};

// Both corners are inclusive, so x1 - 1 and x2 + 1 are already outside the image.
Rect CellsOf(const Placement& p) {
  const SpriteRect& r = SpriteTable[p.id];
  const int x = p.col * CellWidth, y = p.row * CellHeight;
  return {x, y, x + r.x2 - r.x1, y + r.y2 - r.y1};
}

bool Covers(const Rect& r, int x, int y) {
  return x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2;
}

int ImageAt(const Scene& scene, int x, int y) {
  for (int i = 0; i < static_cast<int>(scene.placed.size()); ++i)
    if (Covers(CellsOf(scene.placed[i]), x, y)) return i;
  return -1;
}

void PutBlock(Canvas& canvas, const Water& w) {
  canvas.Fill(w.x, w.y, w.x + BlockWidth - 1, w.y + BlockHeight - 1, WaterColour);
}

// The image the block overlaps, or -1.
int ImageUnderBlock(const Scene& scene, const Water& w) {
  for (int i = 0; i < static_cast<int>(scene.placed.size()); ++i) {
    const Rect r = CellsOf(scene.placed[i]);
    if (w.x <= r.x2 && w.x + BlockWidth - 1 >= r.x1 && w.y <= r.y2 && w.y + BlockHeight - 1 >= r.y1)
      return i;
  }
  return -1;
}

// The side of image through which a block now wholly outside it has left.
int SideLeft(const Rect& r, const Water& w) {
  // At least one side test holds for a block wholly outside, so Left needs no test of its own.
  // Above a corner the answer is Up, because that test comes first.
  if (w.y + BlockHeight - 1 < r.y1) return Up;
  if (w.x > r.x2) return Right;
  if (w.y > r.y2) return Down;
  return Left;
}

struct Flow {
  Canvas canvas;
  Water head;
  int points = 0;
  int loops = 0;
  int inside = -1;  // the image the block lies over, -1 outside every image
  bool entered = false;
  // Copied along with the flow, so it counts the moves of one way from the start, not of all ways
  // together.
  int steps = 0;
};

std::optional<Water> HoleExitFor(const Scene& scene, int marker, int direction) {
  const SpriteId other = marker == 5 ? HoleSprite2 : HoleSprite1;
  for (const Placement& p : scene.placed)
    if (p.id == other)
      return Water{p.col * CellWidth + HoleExit[direction].dx,
                   p.row * CellHeight + HoleExit[direction].dy, direction};
  return std::nullopt;
}

// One try of the rule in one direction; true when the block moved and was
// drawn at its new place.
bool TryDirection(const Scene& scene, Flow& flow, int direction) {
  Water& w = flow.head;
  // One pixel decides: in line with the block's left column when moving up or down, with its top
  // row when moving left or right. Each refusal below returns before anything in the flow changes,
  // so the caller can go on using it after a failed try.
  const int c = flow.canvas.Get(w.x + Ahead[direction].dx, w.y + Ahead[direction].dy);
  int move = 0;
  if (c == 7 || c == 15) {
    move = 1;
  } else if (c == WaterColour) {
    // Demanding channel beyond the water also refuses a turn back into the block's own stream,
    // where the probe finds more water. A jump of one block size lands exactly on the crossed
    // stream, from x = 9 to 16.
    if (flow.canvas.Get(w.x + Crossing[direction].dx, w.y + Crossing[direction].dy) !=
        ChannelColour)
      return false;
    move = (direction == Up || direction == Down) ? BlockHeight : BlockWidth;
    flow.loops += 1;
    flow.points += 50;
  } else if (c == 6 || c == 10) {
    move = 1;
    flow.points += c == 6 ? 300 : 50;
  } else if (c == 14) {
    if (direction == Up) {
      // Opens the pixel the next try upwards will probe: from y = 13 the arrow is read at row 12,
      // row 11 is repainted, and the block at 12 then finds channel. Downwards the move of 2 draws
      // over that pixel instead: from y = 6 the block ends on rows 8 to 13.
      flow.canvas.Set(w.x, w.y - 2, ChannelColour);
      move = 1;
    } else if (direction == Down) {
      move = 2;
    } else {
      return false;
    }
    flow.points += 50;
  } else if (c == 5 || c == 13) {
    const std::optional<Water> out = HoleExitFor(scene, c, direction);
    if (!out) return false;
    // The position is replaced outright; move stays 0, so the block is drawn exactly at the exit.
    w = *out;
    flow.points += 75;
  } else {
    return false;
  }
  w.x += Unit[direction].dx * move;
  w.y += Unit[direction].dy * move;
  w.direction = direction;
  PutBlock(flow.canvas, w);
  return true;
}

}  // namespace

int Canvas::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return pixels[y * width + x];
}

void Canvas::Set(int x, int y, int colour) {
  if (x >= 0 && y >= 0 && x < width && y < height)
    pixels[y * width + x] = static_cast<std::uint8_t>(colour);
}

void Canvas::Fill(int x1, int y1, int x2, int y2, int colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) Set(x, y, colour);
}

Scene MakeScene(const Surface& sheet, int cols, int rows, const std::vector<Placement>& placed) {
  Scene scene{{cols * CellWidth, rows * CellHeight, {}}, placed};
  scene.canvas.pixels.assign(scene.canvas.width * scene.canvas.height, 4);
  for (const Placement& p : placed) {
    const SpriteRect& r = SpriteTable[p.id];
    for (int y = r.y1; y <= r.y2; ++y)
      for (int x = r.x1; x <= r.x2; ++x)
        scene.canvas.Set(p.col * CellWidth + x - r.x1, p.row * CellHeight + y - r.y1,
                         sheet.pages[0][y * ScreenWidth + x]);
  }
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) {
      const int x = col * CellWidth, y = row * CellHeight;
      if (ImageAt(scene, x, y) >= 0) continue;
      // The bands fit the block: rows 10 to 15 are its 6 pixels of height, columns 16 to 22 its 7
      // of width. A cell that meets an image only at a corner stays red.
      const bool besideH = ImageAt(scene, x - 1, y) >= 0 || ImageAt(scene, x + CellWidth, y) >= 0;
      const bool besideV = ImageAt(scene, x, y - 1) >= 0 || ImageAt(scene, x, y + CellHeight) >= 0;
      if (besideH) scene.canvas.Fill(x, y + 10, x + CellWidth - 1, y + 15, ChannelColour);
      if (besideV) scene.canvas.Fill(x + 16, y, x + 22, y + CellHeight - 1, ChannelColour);
    }
  return scene;
}

// Changes the scene as well as returning the head. The stream fills the whole drain cell; over a
// dry drain the block could run back the way it came after a failed try.
Water FeedThrough(Scene& scene, int image, int cellAlong, int side) {
  const Rect r = CellsOf(scene.placed[image]);
  const int cx = r.x1 + (side == Up || side == Down ? cellAlong * CellWidth : 0);
  const int cy = r.y1 + (side == Left || side == Right ? cellAlong * CellHeight : 0);
  Canvas& c = scene.canvas;
  switch (side) {
    case Up:
      c.Fill(cx + 16, cy - CellHeight, cx + 22, cy - 1, WaterColour);
      return {cx + 16, cy - BlockHeight, Down};
    case Down:
      c.Fill(cx + 16, r.y2 + 1, cx + 22, r.y2 + CellHeight, WaterColour);
      return {cx + 16, r.y2 + 1, Up};
    case Left:
      c.Fill(cx - CellWidth, cy + 10, cx - 1, cy + 15, WaterColour);
      return {cx - BlockWidth, cy + 10, Right};
    default:
      c.Fill(r.x2 + 1, cy + 10, r.x2 + CellWidth, cy + 15, WaterColour);
      return {r.x2 + 1, cy + 10, Left};
  }
}

std::vector<Outcome> FollowWater(const Scene& scene, Water head) {
  std::vector<Outcome> outcomes;
  // After a move: true when the block has just left the images, which ends
  // this way of the water.
  const auto left = [&](Flow& flow) {
    if (++flow.steps > MostSteps) throw std::runtime_error("the water never stops");
    const int now = ImageUnderBlock(scene, flow.head);
    // A jump through a hole switches inside to the other image, so the exit names the hole the
    // water came out of.
    if (now < 0 && flow.inside >= 0) {
      const Exit exit{flow.inside, SideLeft(CellsOf(scene.placed[flow.inside]), flow.head)};
      outcomes.push_back({exit, true, flow.points, flow.loops, flow.canvas});
      return true;
    }
    flow.inside = now;
    flow.entered = flow.entered || now >= 0;
    return false;
  };
  Flow start{scene.canvas, head};
  PutBlock(start.canvas, head);
  start.inside = ImageUnderBlock(scene, head);
  start.entered = start.inside >= 0;
  std::vector<Flow> open{std::move(start)};
  while (!open.empty()) {
    Flow flow = std::move(open.back());
    open.pop_back();
    bool done = false;
    while (!done && TryDirection(scene, flow, flow.head.direction)) done = left(flow);
    if (done) continue;
    // A failed try: the random draw may pick any of the four directions.
    bool moved = false;
    // The direction that has just failed fails again here, since the flow is unchanged. Each turn
    // draws on its own copy, so none affects the next.
    for (int d = Up; d <= Left; ++d) {
      Flow turned = flow;
      if (!TryDirection(scene, turned, d)) continue;
      moved = true;
      if (!left(turned)) open.push_back(std::move(turned));
    }
    if (!moved)
      outcomes.push_back({std::nullopt, flow.entered, flow.points, flow.loops, flow.canvas});
  }
  return outcomes;
}

}  // namespace kelvarin::art_test
