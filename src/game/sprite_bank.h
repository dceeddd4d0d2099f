// Every image the game draws, captured once at start-up from the two
// pictures, by id; and the table of where each one lies in its picture.
#pragma once

#include <array>

#include "platform/surface.h"

namespace kelvarin {

// In the order of capture (the order matters where a rectangle is filled
// and captured again).
enum SpriteId : int {
  // From the title picture KELVARIN.OV1.
  ExitImageB,
  ExitImageC,
  ExitImageD,
  // From the sheet KELVARIN.OV0.
  PieceSprite11,
  BonusPipeSprite1,
  BonusPipeSprite2,
  PieceSprite9,
  PieceSprite10,
  HoleSprite1,
  HoleSprite2,
  // Cut from the same rectangle as HoleSprite2 after filling it with colour 0, so it must come
  // after HoleSprite2 or the hole's picture would be lost.
  BlackCell,
  WellSpriteLeft,
  WellSpriteRight,
  FloorTile,
  // 78 x 52 pixels, two board cells wide and two high.
  BigObjectSprite,
  // 7 x 6 pixels, the size of the water's leading block, filled with colour 9 before the capture.
  WaterDrop,
  WallTile,
  TubSprite,
  SinkSprite,
  // Reuses SinkSprite's rectangle, filled with colour 4, so the sink has to be captured first.
  EmptyCell,
  PieceSprite1,
  PieceSprite2,
  PieceSprite3,
  PieceSprite4,
  PieceSprite5,
  PieceSprite6,
  PieceSprite7,
  PieceSprite8,
  // The three level-end frames are each 156 x 26 pixels, four cells wide and one high.
  LevelEndFrame1,
  LevelEndFrame2,
  LevelEndFrame3,
  // Stays last: its value is the number of ids before it, and it sizes both the table and the
  // image array.
  SpriteCount
};

enum SpritePicture { SpriteSheet, TitlePicture };

// One row of the capture table: which picture a sprite lies in, where, and whether its rectangle
// is painted over first.
struct SpriteRect {
  SpriteId id;
  const char* name;
  SpritePicture picture;
  // Since both corners count, a width is x2 - x1 + 1: 47 to 85 gives 39, one CellWidth.
  int x1, y1, x2, y2;     // both corners included
  // Colour 0 is a real fill, as BlackCell shows, so "no fill" needs a value outside the colours.
  int fillBeforeCapture;  // the colour the rectangle is filled with first, or -1
};

// Row i must describe the sprite with id i, so a new sprite needs its enum entry and its row at
// the same position.
inline constexpr std::array<SpriteRect, SpriteCount> SpriteTable = {{
    {ExitImageB, "ExitImageB", TitlePicture, 0, 0, 135, 141, -1},
    {ExitImageC, "ExitImageC", TitlePicture, 142, 126, 154, 136, -1},
    {ExitImageD, "ExitImageD", TitlePicture, 6, 230, 135, 254, -1},
    {PieceSprite11, "PieceSprite11", SpriteSheet, 379, 29, 417, 54, -1},
    {BonusPipeSprite1, "BonusPipeSprite1", SpriteSheet, 385, 85, 423, 110, -1},
    {BonusPipeSprite2, "BonusPipeSprite2", SpriteSheet, 385, 113, 423, 138, -1},
    {PieceSprite9, "PieceSprite9", SpriteSheet, 344, 57, 382, 82, -1},
    {PieceSprite10, "PieceSprite10", SpriteSheet, 297, 19, 335, 44, -1},
    {HoleSprite1, "HoleSprite1", SpriteSheet, 344, 113, 382, 138, -1},
    {HoleSprite2, "HoleSprite2", SpriteSheet, 344, 85, 382, 110, -1},
    {BlackCell, "BlackCell", SpriteSheet, 344, 85, 382, 110, 0},
    {WellSpriteLeft, "WellSpriteLeft", SpriteSheet, 3, 2, 41, 27, -1},
    {WellSpriteRight, "WellSpriteRight", SpriteSheet, 3, 30, 41, 55, -1},
    {FloorTile, "FloorTile", SpriteSheet, 172, 2, 210, 27, -1},
    {BigObjectSprite, "BigObjectSprite", SpriteSheet, 218, 2, 295, 53, -1},
    {WaterDrop, "WaterDrop", SpriteSheet, 63, 133, 69, 138, 9},
    {WallTile, "WallTile", SpriteSheet, 36, 104, 74, 129, -1},
    {TubSprite, "TubSprite", SpriteSheet, 78, 104, 155, 129, -1},
    {SinkSprite, "SinkSprite", SpriteSheet, 131, 2, 169, 27, -1},
    {EmptyCell, "EmptyCell", SpriteSheet, 131, 2, 169, 27, 4},
    {PieceSprite1, "PieceSprite1", SpriteSheet, 47, 2, 85, 27, -1},
    {PieceSprite2, "PieceSprite2", SpriteSheet, 47, 30, 85, 55, -1},
    {PieceSprite3, "PieceSprite3", SpriteSheet, 47, 58, 85, 83, -1},
    {PieceSprite4, "PieceSprite4", SpriteSheet, 88, 2, 126, 27, -1},
    {PieceSprite5, "PieceSprite5", SpriteSheet, 88, 30, 126, 55, -1},
    {PieceSprite6, "PieceSprite6", SpriteSheet, 88, 58, 126, 83, -1},
    {PieceSprite7, "PieceSprite7", SpriteSheet, 130, 58, 168, 83, -1},
    {PieceSprite8, "PieceSprite8", SpriteSheet, 5, 58, 43, 83, -1},
    {LevelEndFrame1, "LevelEndFrame1", SpriteSheet, 180, 59, 335, 84, -1},
    {LevelEndFrame2, "LevelEndFrame2", SpriteSheet, 180, 86, 335, 111, -1},
    {LevelEndFrame3, "LevelEndFrame3", SpriteSheet, 161, 113, 316, 138, -1},
}};

// Compares each row's id with its index while compiling.
constexpr bool SpriteTableInIdOrder() {
  for (int i = 0; i < SpriteCount; ++i)
    if (SpriteTable[i].id != i) return false;
  return true;
}
// A swapped row stops the build. So does a forgotten one, because the array's unfilled last row
// would have id 0.
static_assert(SpriteTableInIdOrder());

// The sprite that draws piece kind 1..11.
inline constexpr std::array<SpriteId, 12> PieceSpriteOfKind = {
    EmptyCell,    PieceSprite1, PieceSprite2, PieceSprite3, PieceSprite4,  PieceSprite5,
    PieceSprite6, PieceSprite7, PieceSprite8, PieceSprite9, PieceSprite10, PieceSprite11};

// Holds the captured images in id order. The lookup has no range check, so SpriteCount itself must
// not be used as an index.
struct SpriteBank {
  std::array<SurfaceImage, SpriteCount> images;
  const SurfaceImage& operator[](SpriteId id) const { return images[id]; }
};

}  // namespace kelvarin
