// The graphics surface: a 640 x 350 screen of 16 colour attributes with two
// pages, a palette of the 64 EGA colours and a 16-bit line pattern.
//
// The general primitives (FillBox, DrawBoxOutline, SetPixel, GetPixel,
// CaptureImage, PutImage) always work on page 0. The direct routines
// (FramedBox, FramedCellBox, DrawStyledLine and the picture loader) work on
// the page chosen with SetDirectPage. ShowPage chooses what the monitor shows.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kelvarin {

struct Machine;

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 350;
constexpr int PagePixels = ScreenWidth * ScreenHeight;

// Page offsets as SetDirectPage and ShowPage take them.
constexpr int Page0Offset = 0;
constexpr int Page1Offset = 32768;

using Page = std::array<std::uint8_t, PagePixels>;  // one attribute a pixel, rows top to bottom
using Palette = std::array<std::uint8_t, 16>;       // attribute -> EGA colour 0..63

// The default palette: black, blue, green, cyan, red, magenta, brown, light
// grey, dark grey, light blue, light green, light cyan, light red, light
// magenta, yellow, white.
constexpr Palette DefaultPalette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

struct Surface {
  std::array<Page, 2> pages{};
  Palette palette = DefaultPalette;
  int directPage = Page0Offset;     // offset 0 or 32768
  int displayedPage = Page0Offset;  // offset 0 or 32768
  std::uint16_t linePattern = 0xFFFF;
  bool graphicsMode = false;  // false: the 80 x 25 character screen is shown
  bool romFont14 = false;
  // Counts every change that can alter what the monitor shows; a host
  // presents a new frame only when it moved.
  std::uint64_t revision = 0;
};

// A captured rectangle of page 0, drawn back whole.
struct SurfaceImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height attributes, rows top to bottom
};

// The page number (0 or 1) of a page offset.
int PageOfOffset(int offset);
// The page the direct routines draw on, and the one the monitor shows.
Page& DirectPage(Surface& surface);
const Page& DisplayedPage(const Surface& surface);

void SetGraphicsMode(Surface& surface);
void SetTextMode(Surface& surface);
void FillBox(Surface& surface, int x1, int y1, int x2, int y2, int colour);
void DrawBoxOutline(Surface& surface, int x1, int y1, int x2, int y2, int colour);
void SetPixel(Surface& surface, int x, int y, int colour);
int GetPixel(const Surface& surface, int x, int y);
SurfaceImage CaptureImage(const Surface& surface, int x1, int y1, int x2, int y2);
void PutImage(Surface& surface, int x, int y, const SurfaceImage& image);
void CopyPage(Surface& surface, int source, int destination);
void ResetPalette(Surface& surface);
void SetPaletteEntry(Surface& surface, int attribute, int colour);
void SetDirectPage(Surface& surface, int offset);
// Switches the shown page in the vertical retrace: blocks for one to two
// frames of a 60 Hz monitor.
void ShowPage(Machine& pc, int offset);
void FramedBox(Surface& surface, int x1, int y1, int x2, int y2, int frameColour, int fillColour,
               int frameHeight, int frameWidth);
void FramedCellBox(Surface& surface, int row1, int col1, int row2, int col2, int frameColour,
                   int fillColour, int frameHeight, int frameWidth);
void SetLineStyle(Surface& surface, int pattern);
void DrawStyledLine(Surface& surface, int x1, int y1, int x2, int y2, int colour);
int MakeAttribute(int first, int second);
void SelectRomFont14(Surface& surface);

// The RGB colour (0xRRGGBB) of an EGA colour 0..63.
std::uint32_t EgaRgb(int egaColour);

}  // namespace kelvarin
