// A game on the fake host for the board tests: the graphics mode, the
// coordinate tables, a cleared board and small pictures of every board image
// drawn by the image rules (channel bands, corners, markers, arrows).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "board/cells.h"
#include "board/flow.h"
#include "game/game.h"
#include "platform/machine.h"
#include "support/fake_device.h"
#include "text/GETFONT.h"

namespace kelvarin::testing {

constexpr int Blocking = 8;  // a colour water never enters
constexpr int Grey = 7;
constexpr int White = 15;
constexpr int Water = 9;
constexpr int Empty = 4;
constexpr int PieceCorner = 12;
constexpr int Yellow = 14;

// The sides of a cell a pipe is open on.
enum Sides : int { OpenTop = 1, OpenRight = 2, OpenBottom = 4, OpenLeft = 8 };

inline SurfaceImage Solid(int width, int height, int colour) {
  return {width, height,
          std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height,
                                    static_cast<std::uint8_t>(colour))};
}

inline void Paint(SurfaceImage& image, int x1, int y1, int x2, int y2, int colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      image.pixels[static_cast<std::size_t>(y) * image.width + x] =
          static_cast<std::uint8_t>(colour);
}

inline void Dot(SurfaceImage& image, int x, int y, int colour) { Paint(image, x, y, x, y, colour); }

// The channel bands of a cell for the open sides: rows 10 to 15 to the left
// and right edges, columns 16 to 22 to the top and bottom edges, all meeting
// in the middle square.
inline void Bands(SurfaceImage& image, int sides, int colour) {
  if (sides & OpenLeft) Paint(image, 0, 10, 22, 15, colour);
  if (sides & OpenRight) Paint(image, 16, 10, 38, 15, colour);
  if (sides & OpenTop) Paint(image, 16, 0, 22, 15, colour);
  if (sides & OpenBottom) Paint(image, 16, 10, 22, 25, colour);
}

// A placeable pipe: blocking walls, the placed-piece corner, open sides.
inline SurfaceImage Pipe(int sides, int channel = Grey) {
  SurfaceImage image = Solid(39, 26, Blocking);
  Bands(image, sides, channel);
  Dot(image, 0, 0, PieceCorner);
  return image;
}

// A vertical pipe with a yellow arrow pixel in column 16 and a blocking pixel
// above it (water may rise) or below it (water may fall).
inline SurfaceImage DirectionalPipe(bool rising) {
  SurfaceImage image = Pipe(OpenTop | OpenBottom);
  Dot(image, 16, 12, Yellow);
  Dot(image, 16, rising ? 11 : 13, Blocking);
  return image;
}

// A hole: open on all four sides, its marker filling the middle of the cell
// (columns 12 to 24 and rows 9 to 17 of the bands).
inline SurfaceImage Hole(int marker) {
  SurfaceImage image = Solid(39, 26, 11);
  Bands(image, OpenTop | OpenRight | OpenBottom | OpenLeft, Grey);
  Paint(image, 12, 10, 24, 15, marker);
  Paint(image, 16, 9, 22, 17, marker);
  return image;
}

// A well of water colour with one opening, at its left or right end.
inline SurfaceImage Well(bool facingLeft) {
  SurfaceImage image = Solid(39, 26, Water);
  if (facingLeft)
    Paint(image, 0, 10, 2, 15, Grey);
  else
    Paint(image, 35, 10, 38, 15, Grey);
  return image;
}

struct BoardGame {
  FakeDevice device;
  Machine pc{device};
  Game game{pc};

  BoardGame() {
    SetGraphicsMode(pc.surface);
    FillCoordinateTables(game);
    LoadFonts();
    DrawSyntheticArt();
    ClearBoard(game);
  }

  // A different time of day for the random draws.
  explicit BoardGame(std::int64_t dayStart) : BoardGame() { device.dayStart = dayStart; }

  int Pixel(int x, int y) const { return GetPixel(pc.surface, x, y); }
  int CellPixel(int c, int r, int dx, int dy) const {
    return Pixel(game.ColX[c] + dx, game.RowY[r] + dy);
  }
  void SetCellPixel(int c, int r, int dx, int dy, int colour) {
    SetPixel(pc.surface, game.ColX[c] + dx, game.RowY[r] + dy, colour);
  }
  void Put(int c, int r, SpriteId id) { DrawInCell(game, c, r, id); }
  void Put(int c, int r, const SurfaceImage& image) {
    PutImage(pc.surface, game.ColX[c], game.RowY[r], image);
  }

  // True when the image lies on page 0 with its corner at cell (c, r).
  bool Shows(int c, int r, const SurfaceImage& image) const {
    const int x0 = game.ColX[c], y0 = game.RowY[r];
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (Pixel(x0 + x, y0 + y) != image.pixels[static_cast<std::size_t>(y) * image.width + x])
          return false;
    return true;
  }
  bool Shows(int c, int r, SpriteId id) const { return Shows(c, r, game.sprites[id]); }

  // Flows until the water stops; the number of blocks drawn.
  int FlowToDeadEnd() {
    int blocks = 0;
    while (game.state.levelOver == 0 && blocks < 5000) {
      FlowStep(game);
      if (game.state.levelOver == 0) ++blocks;
    }
    EXPECT_EQ(game.state.levelOver, 1) << "the water never stopped";
    return blocks;
  }

 private:
  // The score and loops numbers are drawn in the game's own fonts, which
  // the build puts into the game folder.
  void LoadFonts() {
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(KELVARIN_GAME_DIR);
    int title = 0, text = 0, third = 0;
    GetFont(game.fonts, "KELVARIN", game.TitleFont, title);
    GetFont(game.fonts, "KELVARI1", game.TextFont, text);
    GetFont(game.fonts, "KELVARI2", game.ThirdFont, third);
    std::filesystem::current_path(here);
    EXPECT_EQ(title + text + third, 0) << "the fonts of " << KELVARIN_GAME_DIR;
  }

  void DrawSyntheticArt() {
    SpriteBank& bank = game.sprites;
    bank.images[EmptyCell] = Solid(39, 26, Empty);
    bank.images[BlackCell] = Solid(39, 26, 0);
    bank.images[WaterDrop] = Solid(7, 6, Water);
    bank.images[WallTile] = Solid(39, 26, Blocking);
    bank.images[PieceSprite1] = Pipe(OpenTop | OpenRight | OpenBottom | OpenLeft);
    bank.images[PieceSprite2] = Pipe(OpenLeft | OpenRight);
    bank.images[PieceSprite3] = Pipe(OpenTop | OpenBottom);
    bank.images[PieceSprite4] = Pipe(OpenLeft | OpenTop);
    bank.images[PieceSprite5] = Pipe(OpenTop | OpenRight);
    bank.images[PieceSprite6] = Pipe(OpenRight | OpenBottom);
    bank.images[PieceSprite7] = Pipe(OpenBottom | OpenLeft);
    bank.images[PieceSprite8] = Pipe(OpenLeft | OpenRight, White);
    bank.images[PieceSprite9] = DirectionalPipe(true);
    bank.images[PieceSprite10] = DirectionalPipe(false);
    bank.images[PieceSprite11] = Pipe(OpenTop | OpenBottom, White);
    bank.images[HoleSprite1] = Hole(5);
    bank.images[HoleSprite2] = Hole(13);
    bank.images[WellSpriteLeft] = Well(true);
    bank.images[WellSpriteRight] = Well(false);
    SurfaceImage sink = Solid(39, 26, 1);
    Paint(sink, 16, 10, 22, 25, Grey);
    bank.images[SinkSprite] = sink;
    SurfaceImage tub = Solid(78, 26, 3);
    Paint(tub, 0, 10, 77, 15, Grey);
    Dot(tub, 38, 10, 6);
    bank.images[TubSprite] = tub;
    bank.images[BigObjectSprite] = Solid(78, 52, 2);
    SurfaceImage bonus1 = Solid(39, 26, 0);
    Bands(bonus1, OpenLeft | OpenRight, Grey);
    Dot(bonus1, 19, 10, 6);
    bank.images[BonusPipeSprite1] = bonus1;
    SurfaceImage bonus2 = Solid(39, 26, 0);
    Bands(bonus2, OpenTop | OpenBottom, Grey);
    Dot(bonus2, 16, 12, 10);
    bank.images[BonusPipeSprite2] = bonus2;
  }
};

}  // namespace kelvarin::testing
