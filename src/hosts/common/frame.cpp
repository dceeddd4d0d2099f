/*
 * Turns the displayed page into RGB pixels with the mouse arrow on top, and finds the rectangle
 * that changed since the last picture. TakeChanges compares the surface and mouse with a
 * ShownPicture, brings that record up to date and returns an area that RenderFrameArea can redraw.
 * MayHaveChanged is the cheap test that avoids comparing pages. An empty rectangle means there is
 * nothing to redraw.
 */
#include "hosts/common/frame.h"

#include <algorithm>
#include <array>
#include <cstring>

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

const PixelRect WholeScreen{0, 0, ScreenWidth, ScreenHeight};

// The right and bottom edges are exclusive, as in the loops and unions below.
bool Inside(const PixelRect& r, int x, int y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// Not clipped: near an edge the area reaches past the screen, and TakeChanges trims it.
PixelRect CursorArea(int x, int y) { return {x, y, CursorWidth, CursorHeight}; }

// The cursor's pixels inside area.
void DrawCursor(const MouseDriver& mouse, const PixelRect& area, Frame& frame) {
  for (int row = 0; row < CursorHeight; ++row) {
    const int y = mouse.y + row;
    if (y < 0 || y >= ScreenHeight) continue;
    for (int column = 0; column < CursorWidth; ++column) {
      const int x = mouse.x + column;
      const char mark = CursorShape[row][column];
      // Pixels outside area are skipped, so a partial redraw touches nothing beyond its rectangle.
      if (x < 0 || x >= ScreenWidth || mark == '.' || !Inside(area, x, y)) continue;
      frame[y * ScreenWidth + x] = mark == 'X' ? CursorOutline : CursorFill;
    }
  }
}

}  // namespace

namespace {

// The first and last+1 index where two rows differ; first == last when they do not.
void DifferingSpan(const std::uint8_t* a, const std::uint8_t* b, int& first, int& last) {
  // Narrows the span from both ends: rows that differ only at 10 and 20 give first 10 and last 21.
  // Equal pixels in between stay inside.
  first = 0;
  last = ScreenWidth;
  while (first < last && a[first] == b[first]) ++first;
  while (last > first && a[last - 1] == b[last - 1]) --last;
}

// The smallest rectangle holding every pixel where two pages differ.
PixelRect ChangedPixels(const Page& before, const Page& after) {
  PixelRect changed;
  for (int y = 0; y < ScreenHeight; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * ScreenWidth;
    // Equal rows are dropped here, so the span found below holds at least one pixel.
    if (std::memcmp(&before[at], &after[at], ScreenWidth) == 0) continue;
    int first = 0, last = 0;
    DifferingSpan(&before[at], &after[at], first, last);
    changed = Union(changed, {first, y, last - first, 1});
  }
  return changed;
}

}  // namespace

bool IsEmpty(const PixelRect& r) { return r.w <= 0 || r.h <= 0; }

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  // An empty rectangle must not count, or its 0, 0 corner would stretch the result to the top
  // left.
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  // {10, 5, 4, 1} and {12, 8, 6, 1} give {10, 5, 8, 4}.
  return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

void RenderFrame(const Surface& surface, const MouseDriver& mouse, Frame& frame) {
  frame.resize(PagePixels);
  RenderFrameArea(surface, mouse, WholeScreen, frame);
}

void RenderFrameArea(const Surface& surface, const MouseDriver& mouse, const PixelRect& area,
                     Frame& frame) {
  frame.resize(PagePixels);
  // In the text mode the monitor shows the character screen, not the pages.
  std::array<std::uint32_t, 16> colours{};
  // In the text mode the colours stay 0, so the area comes out black.
  if (surface.graphicsMode)
    for (std::size_t attribute = 0; attribute < colours.size(); ++attribute)
      colours[attribute] = EgaRgb(surface.palette[attribute]);
  const Page& page = DisplayedPage(surface);
  // There is no clipping here: area must lie within the screen, as the rectangles from TakeChanges
  // do.
  for (int y = area.y; y < area.y + area.h; ++y)
    for (int i = y * ScreenWidth + area.x, end = i + area.w; i < end; ++i)
      frame[i] = colours[page[i] & 0x0F];
  if (surface.graphicsMode && CursorVisible(mouse)) DrawCursor(mouse, area, frame);
}

namespace {

// A hidden cursor's position does not matter, so moving the mouse while it is hidden causes no
// redraw.
bool CursorAsShown(const ShownPicture& shown, const Surface& surface, const MouseDriver& mouse) {
  const bool cursorShown = surface.graphicsMode && CursorVisible(mouse);
  return cursorShown == shown.cursorShown &&
         (!cursorShown || (mouse.x == shown.cursorX && mouse.y == shown.cursorY));
}

}  // namespace

bool MayHaveChanged(const ShownPicture& shown, const Surface& surface, const MouseDriver& mouse) {
  // The revision stands for the whole surface: a change that leaves it the same is not noticed
  // here.
  return !shown.valid || shown.surfaceRevision != surface.revision ||
         !CursorAsShown(shown, surface, mouse);
}

PixelRect TakeChanges(ShownPicture& shown, const Surface& surface, const MouseDriver& mouse) {
  if (!MayHaveChanged(shown, surface, mouse)) return {};
  // Both cursor values are worked out before shown is overwritten below, since they depend on the
  // old record.
  const bool cursorShown = surface.graphicsMode && CursorVisible(mouse);
  const bool cursorSame = CursorAsShown(shown, surface, mouse);
  PixelRect changed;
  const Page& page = DisplayedPage(surface);
  // A new mode or palette can alter pixels whose page values are equal, so comparing pages would
  // miss them. In the text mode the palette has no effect.
  if (!shown.valid || surface.graphicsMode != shown.graphicsMode ||
      (surface.graphicsMode && surface.palette != shown.palette))
    changed = WholeScreen;
  else if (surface.graphicsMode)
    changed = ChangedPixels(shown.page, page);
  if (!cursorSame) {
    // The old place is redrawn to erase the arrow and the new one to draw it: a move from (100,
    // 50) to (103, 50) gives {100, 50, 14, 16}.
    if (shown.cursorShown) changed = Union(changed, CursorArea(shown.cursorX, shown.cursorY));
    if (cursorShown) changed = Union(changed, CursorArea(mouse.x, mouse.y));
  }
  shown.valid = true;
  shown.surfaceRevision = surface.revision;
  // In the graphics mode an empty change means the pages match, so the copy is saved. In the text
  // mode the stored page may lag, but the switch back marks the whole screen and stores it again.
  if (!IsEmpty(changed)) shown.page = page;
  shown.palette = surface.palette;
  shown.graphicsMode = surface.graphicsMode;
  shown.cursorShown = cursorShown;
  shown.cursorX = mouse.x;
  shown.cursorY = mouse.y;
  // On a screen 640 wide, {635, 100, 11, 16} is cut to {635, 100, 5, 16}.
  const PixelRect clipped{std::max(changed.x, 0), std::max(changed.y, 0),
                          std::min(changed.x + changed.w, ScreenWidth) - std::max(changed.x, 0),
                          std::min(changed.y + changed.h, ScreenHeight) - std::max(changed.y, 0)};
  // A cursor wholly off the screen can leave a zero or negative size, which is returned as the
  // plain empty rectangle.
  return IsEmpty(clipped) ? PixelRect{} : clipped;
}

}  // namespace kelvarin
