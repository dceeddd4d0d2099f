// The two built pictures read back with the game's own loader, and the
// colour classes that the water sees in them.
#pragma once

#include <memory>
#include <string>

#include "game/sprite_bank.h"
#include "platform/surface.h"

namespace kelvarin::art_test {

// The picture file loaded at (0, 0) onto page 0 of a surface that was
// filled with background first; null when the loader reports an error.
std::unique_ptr<Surface> LoadPicture(const std::string& fileName, int background = 0);
std::unique_ptr<Surface> LoadPicture(SpritePicture picture, int background = 0);
std::string PicturePath(SpritePicture picture);

// The pixel (x, y) of a sprite's rectangle, counted from its top-left corner.
inline int SpritePixel(const Surface& surface, const SpriteRect& rect, int x, int y) {
  return surface.pages[0][(rect.y1 + y) * ScreenWidth + rect.x1 + x];
}

inline const SpriteRect& RectOf(SpriteId id) { return SpriteTable[id]; }
inline int WidthOf(SpriteId id) { return RectOf(id).x2 - RectOf(id).x1 + 1; }
inline int HeightOf(SpriteId id) { return RectOf(id).y2 - RectOf(id).y1 + 1; }

// Colours the water may move into: channel 7 and 15, the markers 6 and 10,
// the arrow 14, the hole markers 5 and 13; and water itself, 9.
constexpr bool IsChannel(int c) { return c == 7 || c == 15; }
constexpr bool IsMarker(int c) { return c == 6 || c == 10; }
constexpr bool IsBlocking(int c) {
  return !(IsChannel(c) || IsMarker(c) || c == 9 || c == 14 || c == 5 || c == 13);
}

}  // namespace kelvarin::art_test
