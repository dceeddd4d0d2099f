// A small model of the water's rule, run over the built images: a scene of
// a few cells holds one image (or the two holes) with a straight drain in
// every free cell beside it, and the water is followed along every way the
// random tries could send it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/board_records.h"
#include "game/sprite_bank.h"
#include "platform/surface.h"

namespace kelvarin::art_test {

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  // Outside the canvas reads black, which stops the water.
  int Get(int x, int y) const;
  void Set(int x, int y, int colour);
  void Fill(int x1, int y1, int x2, int y2, int colour);
};

struct Placement {
  SpriteId id;
  int col, row;  // the image's top-left cell in the scene
};

struct Scene {
  Canvas canvas;
  std::vector<Placement> placed;
};

// The images at their cells on a red scene of cols x rows cells, every free
// cell beside an image's side holding a straight drain that leads away.
Scene MakeScene(const Surface& sheet, int cols, int rows, const std::vector<Placement>& placed);

struct Water {
  int x = 0, y = 0;
  int direction = Right;
};

// Where the water left the images: which placed image, through which side.
struct Exit {
  int image;
  int side;  // Up, Right, Down, Left
  bool operator==(const Exit&) const = default;
};

struct Outcome {
  std::optional<Exit> exit;  // none: a dead end inside or in front of the images
  bool entered = false;      // the block got into an image
  int points = 0;            // from markers, arrows, loops and holes
  int loops = 0;
  Canvas canvas;  // the scene when the water stopped or left
};

// The water block put at the head, then followed: one pixel a step as the
// rule says, and at every failed try each of the four directions taken in
// turn. One outcome for every way the water can go.
std::vector<Outcome> FollowWater(const Scene& scene, Water head);

// The head that feeds an image's cell from outside through one of its
// sides, with the stream behind it in the drain, as when water arrives from
// a pipe next to it.
Water FeedThrough(Scene& scene, int image, int cellAlong, int side);

}  // namespace kelvarin::art_test
