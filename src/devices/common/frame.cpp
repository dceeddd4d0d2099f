#include "devices/common/frame.h"

#include <array>

namespace kelvarin {

namespace {

// The mouse driver's arrow, hot spot at the top-left corner: 'X' black
// outline, 'o' white fill, '.' the picture shows through.
constexpr int CursorWidth = 11;
constexpr int CursorHeight = 16;
constexpr std::array<const char*, CursorHeight> CursorShape = {
    "X..........",  //
    "XX.........",  //
    "XoX........",  //
    "XooX.......",  //
    "XoooX......",  //
    "XooooX.....",  //
    "XoooooX....",  //
    "XooooooX...",  //
    "XoooooooX..",  //
    "XooooooooX.",  //
    "XoooooXXXXX",  //
    "XooXooX....",  //
    "XoX.XooX...",  //
    "XX..XooX...",  //
    "X....XooX..",  //
    "......XX...",  //
};
constexpr std::uint32_t CursorOutline = 0x000000;
constexpr std::uint32_t CursorFill = 0xFFFFFF;

void DrawCursor(const MouseDriver& mouse, Frame& frame) {
  for (int row = 0; row < CursorHeight; ++row) {
    const int y = mouse.y + row;
    if (y < 0 || y >= ScreenHeight) continue;
    for (int column = 0; column < CursorWidth; ++column) {
      const int x = mouse.x + column;
      const char mark = CursorShape[row][column];
      if (x < 0 || x >= ScreenWidth || mark == '.') continue;
      frame[y * ScreenWidth + x] = mark == 'X' ? CursorOutline : CursorFill;
    }
  }
}

}  // namespace

void RenderFrame(const Surface& surface, const MouseDriver& mouse, Frame& frame) {
  frame.assign(PagePixels, 0x000000);
  // In the text mode the monitor shows the character screen, not the pages.
  if (!surface.graphicsMode) return;
  std::array<std::uint32_t, 16> colours;
  for (std::size_t attribute = 0; attribute < colours.size(); ++attribute)
    colours[attribute] = EgaRgb(surface.palette[attribute]);
  const Page& page = DisplayedPage(surface);
  for (int i = 0; i < PagePixels; ++i) frame[i] = colours[page[i] & 0x0F];
  if (CursorVisible(mouse)) DrawCursor(mouse, frame);
}

}  // namespace kelvarin
