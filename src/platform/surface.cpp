// The EGA screen in plain memory: two pages of attributes, the palette, the
// line pattern, and the drawing operations of the general primitives (always
// page 0) and the direct routines (the direct page). Whatever falls outside
// the screen is clipped away.
#include "platform/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/machine.h"

namespace kelvarin {

namespace {

bool OnScreen(int x, int y) { return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight; }

std::uint8_t Attribute(int colour) { return static_cast<std::uint8_t>(colour & 15); }

void Plot(Page& page, int x, int y, int colour) {
  if (OnScreen(x, y)) page[y * ScreenWidth + x] = Attribute(colour);
}

// Fills columns x1..x2 of rows y1..y2; nothing when x1 > x2 or y1 > y2.
void FillRect(Page& page, int x1, int y1, int x2, int y2, int colour) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, ScreenWidth - 1);
  y2 = std::min(y2, ScreenHeight - 1);
  for (int y = y1; y <= y2; ++y)
    std::fill(page.begin() + y * ScreenWidth + x1, page.begin() + y * ScreenWidth + x2 + 1,
              Attribute(colour));
}

Page& DrawingPage(Surface& surface) { return surface.pages[0]; }

// a / b rounded to the nearest integer, halves away from zero; b > 0.
// How far the shorter axis of a line has moved at step j of steps: the
// nearest pixel to the ideal line, halves away from zero.
std::int64_t CrossOffset(std::int64_t span, std::int64_t j, std::int64_t steps) {
  if (span == 0 || steps == 0) return 0;
  return std::llround(static_cast<long double>(span) * j / steps);
}

}  // namespace

int PageOfOffset(int offset) { return offset == Page1Offset ? 1 : 0; }

Page& DirectPage(Surface& surface) { return surface.pages[PageOfOffset(surface.directPage)]; }

const Page& DisplayedPage(const Surface& surface) {
  return surface.pages[PageOfOffset(surface.displayedPage)];
}

void SetGraphicsMode(Surface& surface) {
  surface.graphicsMode = true;
  surface.directPage = Page0Offset;
  surface.displayedPage = Page0Offset;
  surface.pages[0].fill(0);
  surface.palette = DefaultPalette;
  surface.linePattern = 0xFFFF;
  ++surface.revision;
}

void SetTextMode(Surface& surface) {
  surface.graphicsMode = false;
  ++surface.revision;
}

void FillBox(Surface& surface, int x1, int y1, int x2, int y2, int colour) {
  FillRect(DrawingPage(surface), std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
           std::max(y1, y2), colour);
  ++surface.revision;
}

void DrawBoxOutline(Surface& surface, int x1, int y1, int x2, int y2, int colour) {
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  Page& page = DrawingPage(surface);
  FillRect(page, left, top, right, top, colour);
  FillRect(page, left, bottom, right, bottom, colour);
  FillRect(page, left, top, left, bottom, colour);
  FillRect(page, right, top, right, bottom, colour);
  ++surface.revision;
}

void SetPixel(Surface& surface, int x, int y, int colour) {
  Plot(DrawingPage(surface), x, y, colour);
  ++surface.revision;
}

int GetPixel(const Surface& surface, int x, int y) {
  return OnScreen(x, y) ? surface.pages[0][y * ScreenWidth + x] : 0;
}

SurfaceImage CaptureImage(const Surface& surface, int x1, int y1, int x2, int y2) {
  const int left = std::min(x1, x2), top = std::min(y1, y2);
  SurfaceImage image;
  image.width = std::abs(x2 - x1) + 1;
  image.height = std::abs(y2 - y1) + 1;
  image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
  for (int y = top; y < top + image.height; ++y)
    for (int x = left; x < left + image.width; ++x)
      image.pixels.push_back(static_cast<std::uint8_t>(GetPixel(surface, x, y)));
  return image;
}

void PutImage(Surface& surface, int x, int y, const SurfaceImage& image) {
  Page& page = DrawingPage(surface);
  // The image's pixels that fall on the page, row by row.
  const int firstRow = std::max(0, -y), endRow = std::min(image.height, ScreenHeight - y);
  const int firstColumn = std::max(0, -x), endColumn = std::min(image.width, ScreenWidth - x);
  for (int row = firstRow; row < endRow; ++row) {
    const std::uint8_t* from = image.pixels.data() + static_cast<std::size_t>(row) * image.width;
    std::uint8_t* to = page.data() + static_cast<std::size_t>(y + row) * ScreenWidth + x;
    for (int column = firstColumn; column < endColumn; ++column)
      to[column] = Attribute(from[column]);
  }
  ++surface.revision;
}

void CopyPage(Surface& surface, int source, int destination) {
  if (source < 0 || source > 1 || destination < 0 || destination > 1) return;
  surface.pages[destination] = surface.pages[source];
  ++surface.revision;
}

void ResetPalette(Surface& surface) {
  surface.palette = DefaultPalette;
  ++surface.revision;
}

void SetPaletteEntry(Surface& surface, int attribute, int colour) {
  surface.palette[attribute & 15] = static_cast<std::uint8_t>(colour & 63);
  ++surface.revision;
}

void SetDirectPage(Surface& surface, int offset) { surface.directPage = offset; }

void ShowPage(Machine& pc, int offset) {
  // The new page start is set after the retrace in progress and takes effect
  // when the next one begins: the end of the next frame of a 60 Hz monitor.
  constexpr std::int64_t MicrosPerSecond = 1000000;
  const std::int64_t frame = pc.device.Now() * 60 / MicrosPerSecond;
  pc.device.WaitUntil(pc, (frame + 2) * MicrosPerSecond / 60);
  pc.surface.displayedPage = offset;
  ++pc.surface.revision;
}

void FramedBox(Surface& surface, int x1, int y1, int x2, int y2, int frameColour, int fillColour,
               int frameHeight, int frameWidth) {
  Page& page = DirectPage(surface);
  if (fillColour >= 0) FillRect(page, x1, y1, x2, y2, fillColour);
  if (frameHeight != 0) {
    FillRect(page, x1 - frameWidth, y1 - frameHeight, x2 + frameWidth, y1 - 1, frameColour);
    FillRect(page, x1 - frameWidth, y2 + 1, x2 + frameWidth, y2 + frameHeight, frameColour);
  }
  if (frameWidth != 0) {
    FillRect(page, x1 - frameWidth, y1, x1 - 1, y2, frameColour);
    FillRect(page, x2 + 1, y1, x2 + frameWidth, y2, frameColour);
  }
  ++surface.revision;
}

void FramedCellBox(Surface& surface, int row1, int col1, int row2, int col2, int frameColour,
                   int fillColour, int frameHeight, int frameWidth) {
  constexpr int CellWidth = 8, CellHeight = 14;
  FramedBox(surface, (col1 - 1) * CellWidth, (row1 - 1) * CellHeight, col2 * CellWidth - 1,
            row2 * CellHeight - 1, frameColour, fillColour, frameHeight, frameWidth);
}

void SetLineStyle(Surface& surface, int pattern) {
  surface.linePattern = static_cast<std::uint16_t>(pattern);
}

void DrawStyledLine(Surface& surface, int x1, int y1, int x2, int y2, int colour) {
  // Steps one pixel at a time along the longer axis from (x1, y1), the other
  // coordinate following the ideal line; pixel j is painted when bit 15 - j
  // of the pattern is set (the pattern repeats after 16 pixels). Only the
  // steps whose longer-axis coordinate lies on the screen can paint, so a
  // line reaching far off the screen costs no more than one across it.
  Page& page = DirectPage(surface);
  const bool alongX = std::abs(std::int64_t{x2} - x1) >= std::abs(std::int64_t{y2} - y1);
  const std::int64_t start = alongX ? x1 : y1, end = alongX ? x2 : y2;
  const std::int64_t crossStart = alongX ? y1 : x1, crossEnd = alongX ? y2 : x2;
  const std::int64_t steps = std::abs(end - start);
  const std::int64_t step = end < start ? -1 : 1;
  const std::int64_t last = (alongX ? ScreenWidth : ScreenHeight) - 1;
  const std::int64_t first = std::max<std::int64_t>(0, step < 0 ? start - last : -start);
  const std::int64_t final = std::min(steps, step < 0 ? start : last - start);
  for (std::int64_t j = first; j <= final; ++j) {
    if (((surface.linePattern >> (15 - j % 16)) & 1) == 0) continue;
    const std::int64_t along = start + step * j;
    const std::int64_t cross = crossStart + CrossOffset(crossEnd - crossStart, j, steps);
    if (cross < 0 || cross > (alongX ? ScreenHeight : ScreenWidth) - 1) continue;
    Plot(page, static_cast<int>(alongX ? along : cross), static_cast<int>(alongX ? cross : along),
         colour);
  }
  ++surface.revision;
}

int MakeAttribute(int first, int second) {
  return (second & 15) * 16 + (first & 15) + ((first & 16) != 0 ? 128 : 0);
}

void SelectRomFont14(Surface& surface) { surface.romFont14 = true; }

std::uint32_t EgaRgb(int egaColour) {
  // Each gun has a two-thirds bit (0..2: blue, green, red) and a one-third
  // bit (3..5: blue, green, red).
  auto gun = [egaColour](int twoThirds, int oneThird) -> std::uint32_t {
    return ((egaColour >> twoThirds) & 1) * 0xAA + ((egaColour >> oneThird) & 1) * 0x55;
  };
  return gun(2, 5) << 16 | gun(1, 4) << 8 | gun(0, 3);
}

}  // namespace kelvarin
