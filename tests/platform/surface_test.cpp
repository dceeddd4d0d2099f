/*
 * Checks drawing on 640 by 350 pages, mostly by copying a page, running a draw call and comparing
 * the pixels that changed with an expected set. FramedBox and DrawStyledLine go to the page chosen
 * with SetDirectPage, while SetPixel, GetPixel and FillBox stay on page 0. Which page is shown is
 * a separate setting, changed by ShowPage, which also waits on the device's clock. Other tests
 * cover the palette, colour arithmetic, mode resets and the revision counter.
 */
#include "platform/surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pages.h"
#include "platform/machine.h"
#include "support/fake_device.h"

namespace kelvarin {
namespace {

using testing::AddRect;
using testing::At;
using testing::Changed;
using testing::Pixels;
using testing::Rect;

class SurfaceTest : public ::testing::Test {
 protected:
  // The order of these members matters: pc is constructed from device, and surface is a reference
  // into pc, so each needs the one above it to exist first.
  testing::FakeDevice device;
  Machine pc{device};
  Surface& surface = pc.surface;

  // Runs a drawing and returns the pixels it changed on the page.
  Pixels Drawn(const std::function<void()>& draw, int page = 0) {
    // This has to be a copy, since draw changes the page itself. A pixel painted in the attribute
    // it already had does not show up in the result, so tests pick a background that differs from
    // the colours drawn.
    const Page before = surface.pages[page];
    draw();
    return Changed(before, surface.pages[page]);
  }
};

// The last two arguments are the frame's thickness: 3 rows above and below, 2 columns at the
// sides. Around 100..199 by 100..149 that gives rows 97..99 and 150..152, and columns 98..99 and
// 200..201. The corners belong to the horizontal bands.
TEST_F(SurfaceTest, FramedBoxPaintsBandsOutsideAndLeavesTheInsideWithNegativeFill) {
  surface.pages[0].fill(9);
  Pixels red;
  AddRect(red, 98, 97, 201, 99, 4);
  AddRect(red, 98, 150, 201, 152, 4);
  AddRect(red, 98, 100, 99, 149, 4);
  AddRect(red, 200, 100, 201, 149, 4);
  EXPECT_EQ(Drawn([&] { FramedBox(surface, 100, 100, 199, 149, 4, -1, 3, 2); }), red);
}

// Fill 0 is a real colour that overwrites the 9s; it takes a negative fill to leave the inside
// alone.
TEST_F(SurfaceTest, FramedBoxWithoutFrameIsAPlainFill) {
  surface.pages[0].fill(9);
  EXPECT_EQ(Drawn([&] { FramedBox(surface, 10, 20, 30, 25, 7, 0, 0, 0); }),
            Rect(10, 20, 30, 25, 0));
}

// A cell is 8 pixels wide and 14 high. Row 2, column 3 starts at x = (3 - 1) * 8 = 16 and y = (2 -
// 1) * 14 = 14.
TEST_F(SurfaceTest, FramedCellBoxCountsCellsFromOneRowFirst) {
  EXPECT_EQ(Drawn([&] { FramedCellBox(surface, 2, 3, 2, 3, 1, 1, 0, 0); }),
            Rect(16, 14, 23, 27, 1));
}

// 25 rows of 80 cells cover the page exactly, so the whole frame in colour 4 falls outside and
// just the fill, 3, remains.
TEST_F(SurfaceTest, FramesPastTheScreenEdgeAreClipped) {
  FramedCellBox(surface, 1, 1, 25, 80, 4, 3, 2, 2);
  EXPECT_EQ(Changed(Page{}, surface.pages[0]), Rect(0, 0, 639, 349, 3));
}

TEST_F(SurfaceTest, DirectRoutinesDrawOnTheDirectPageOnly) {
  SetDirectPage(surface, Page1Offset);
  const Page page0 = surface.pages[0];
  EXPECT_EQ(Drawn([&] { FramedBox(surface, 5, 5, 6, 6, 2, 2, 0, 0); }, 1), Rect(5, 5, 6, 6, 2));
  EXPECT_EQ(Drawn([&] { DrawStyledLine(surface, 0, 0, 3, 0, 5); }, 1), Rect(0, 0, 3, 0, 5));
  EXPECT_EQ(surface.pages[0], page0);
}

TEST_F(SurfaceTest, OnlyTheLowFourBitsOfAColourCount) {
  FramedBox(surface, 0, 0, 0, 0, 0, 0x1C, 0, 0);
  DrawStyledLine(surface, 1, 0, 1, 0, 0x1D);
  FillBox(surface, 2, 0, 2, 0, 0x1E);
  EXPECT_EQ(Changed(Page{}, surface.pages[0]), (Pixels{{0, 0, 12}, {1, 0, 13}, {2, 0, 14}}));
}

struct LineCase {
  std::string name;
  int pattern;
  int x1, y1, x2, y2;
  Pixels painted;  // in colour 5
};

// The pattern is 16 bits, used from bit 15 downwards, one bit per point from the first point
// given, so swapping the ends can change the picture. 32769 is 0x8001 and paints points 0 and 15,
// which on 10..25 are the two ends either way round. 49152 is 0xC000 and paints the first two
// points, 25 and 24 when drawn leftwards. Clipped points still use up bits: from x = -16, bit 15
// comes round again at 0 and 16.
TEST_F(SurfaceTest, StyledLinesPaintBit15AtTheFirstPoint) {
  const std::vector<LineCase> cases = {
      {"two ends, left to right", 32769, 10, 5, 25, 5, {{10, 5, 5}, {25, 5, 5}}},
      {"two ends, right to left", 32769, 25, 5, 10, 5, {{10, 5, 5}, {25, 5, 5}}},
      {"first two, right to left", 49152, 25, 5, 10, 5, {{25, 5, 5}, {24, 5, 5}}},
      {"first two, bottom to top", 49152, 3, 40, 3, 25, {{3, 40, 5}, {3, 39, 5}}},
      {"every other, top to bottom", 0xAAAA, 3, 0, 3, 3, {{3, 0, 5}, {3, 2, 5}}},
      {"solid", -1, 7, 9, 4, 9, Rect(4, 9, 7, 9, 5)},
      {"single point", -1, 8, 8, 8, 8, {{8, 8, 5}}},
      {"pattern repeats after 16", 0x8000, 0, 0, 32, 0, {{0, 0, 5}, {16, 0, 5}, {32, 0, 5}}},
      {"diagonal follows the ideal line",
       -1,
       0,
       0,
       3,
       1,
       {{0, 0, 5}, {1, 0, 5}, {2, 1, 5}, {3, 1, 5}}},
      {"clipped at the screen edge", -1, 637, 0, 645, 0, Rect(637, 0, 639, 0, 5)},
      // A hostile font can send a text and its underline far off the page.
      {"from far left to far right", -1, -2000000000, 7, 2000000000, 7, Rect(0, 7, 639, 7, 5)},
      {"from far below to far above", -1, 2, 2100000000, 2, -2100000000, Rect(2, 0, 2, 349, 5)},
      {"pattern counted from the far first point", 0x8000, -16, 3, 20, 3, {{0, 3, 5}, {16, 3, 5}}},
  };
  for (const LineCase& c : cases) {
    // All cases paint in colour 5, so pixels left by an earlier case would be missing from Drawn's
    // result.
    surface.pages[0].fill(0);
    SetLineStyle(surface, c.pattern);
    EXPECT_EQ(Drawn([&] { DrawStyledLine(surface, c.x1, c.y1, c.x2, c.y2, 5); }), c.painted)
        << c.name;
  }
}

TEST_F(SurfaceTest, StyledLinesLeaveTheGapsAsTheyWere) {
  surface.pages[0].fill(9);
  SetLineStyle(surface, 32769);
  DrawStyledLine(surface, 10, 5, 25, 5, 5);
  EXPECT_EQ(At(surface.pages[0], 11, 5), 9);
  EXPECT_EQ(At(surface.pages[0], 25, 5), 5);
}

TEST_F(SurfaceTest, FillBoxTakesCornersInEitherOrderAndClips) {
  EXPECT_EQ(Drawn([&] { FillBox(surface, 12, 8, 10, 6, 4); }), Rect(10, 6, 12, 8, 4));
  EXPECT_EQ(Drawn([&] { FillBox(surface, -5, 347, 2, 360, 1); }), Rect(0, 347, 2, 349, 1));
}

// The corners are given bottom right first. In the middle row, 11, just columns 10 and 13 are
// painted; 11 and 12 stay as they were.
TEST_F(SurfaceTest, BoxOutlineIsTheFourEdges) {
  Pixels outline = Rect(10, 10, 13, 10, 14);
  AddRect(outline, 10, 12, 13, 12, 14);
  AddRect(outline, 10, 11, 10, 11, 14);
  AddRect(outline, 13, 11, 13, 11, 14);
  EXPECT_EQ(Drawn([&] { DrawBoxOutline(surface, 13, 12, 10, 10, 14); }), outline);
}

TEST_F(SurfaceTest, PixelsOffTheScreenAreIgnoredAndReadAsZero) {
  // With the page full of 3s, a 0 read back can only mean that the point was taken as off the
  // screen. (0, 350) would be index 350 * 640 = 224000, one past the last pixel.
  surface.pages[0].fill(3);
  EXPECT_EQ(Drawn([&] {
              SetPixel(surface, -1, 0, 5);
              SetPixel(surface, 640, 349, 5);
              SetPixel(surface, 0, 350, 5);
            }),
            Pixels{});
  EXPECT_EQ(GetPixel(surface, -1, 0), 0);
  EXPECT_EQ(GetPixel(surface, 0, 350), 0);
  EXPECT_EQ(GetPixel(surface, 639, 349), 3);
}

TEST_F(SurfaceTest, GeneralPrimitivesWorkOnPageZeroWhateverTheDirectPage) {
  SetDirectPage(surface, Page1Offset);
  SetPixel(surface, 1, 2, 7);
  FillBox(surface, 3, 3, 4, 4, 8);
  EXPECT_EQ(GetPixel(surface, 1, 2), 7);
  EXPECT_EQ(Changed(Page{}, surface.pages[1]), Pixels{});
}

TEST_F(SurfaceTest, CapturedImageIsPutBackWhole) {
  for (int x = 0; x < 4; ++x) SetPixel(surface, 20 + x, 30, x + 1);
  FillBox(surface, 20, 31, 23, 31, 9);
  // Opposite corners may come in any order; here the bottom right is first. Both ends are
  // included, so 20..23 by 30..31 makes an image of 4 by 2.
  const SurfaceImage image = CaptureImage(surface, 23, 31, 20, 30);
  ASSERT_EQ(image.width, 4);
  ASSERT_EQ(image.height, 2);
  Pixels copy = {{100, 50, 1}, {101, 50, 2}, {102, 50, 3}, {103, 50, 4}};
  AddRect(copy, 100, 51, 103, 51, 9);
  EXPECT_EQ(Drawn([&] { PutImage(surface, 100, 50, image); }), copy);
}

// Attribute 0 in an image is painted like any other colour, not treated as transparent.
TEST_F(SurfaceTest, AllZeroImageBlanksItsRectangle) {
  surface.pages[0].fill(6);
  SurfaceImage blank{3, 2, std::vector<std::uint8_t>(6, 0)};
  EXPECT_EQ(Drawn([&] { PutImage(surface, 5, 7, blank); }), Rect(5, 7, 7, 8, 0));
}

TEST_F(SurfaceTest, ImagePutAcrossTheEdgeIsClipped) {
  SurfaceImage image{4, 1, std::vector<std::uint8_t>(4, 2)};
  EXPECT_EQ(Drawn([&] { PutImage(surface, 638, 349, image); }), Rect(638, 349, 639, 349, 2));
}

TEST_F(SurfaceTest, CopyPageCopiesPixelsAndLeavesThePagesChosen) {
  SetDirectPage(surface, Page1Offset);
  surface.displayedPage = Page1Offset;
  FillBox(surface, 0, 0, 9, 9, 4);
  CopyPage(surface, 0, 1);
  EXPECT_EQ(surface.pages[1], surface.pages[0]);
  // Clearing page 0 first makes sure that the 4 read below came back from page 1.
  FillBox(surface, 0, 0, 9, 9, 0);
  CopyPage(surface, 1, 0);
  EXPECT_EQ(GetPixel(surface, 9, 9), 4);
  EXPECT_EQ(surface.directPage, Page1Offset);
  EXPECT_EQ(surface.displayedPage, Page1Offset);
}

// A pixel stores its attribute, and the palette decides what colour that shows. Attributes 6, 7
// and 10 all end up as EGA colour 7, light grey, yet GetPixel still tells them apart.
TEST_F(SurfaceTest, LookAlikeAttributesShowAlikeAndReadApart) {
  SetPaletteEntry(surface, 6, 7);
  SetPaletteEntry(surface, 10, 7);
  for (int attribute : {6, 7, 10}) {
    SetPixel(surface, attribute, 0, attribute);
    EXPECT_EQ(GetPixel(surface, attribute, 0), attribute);
    EXPECT_EQ(EgaRgb(surface.palette[attribute]), 0xAAAAAAu) << attribute;
  }
  ResetPalette(surface);
  EXPECT_EQ(surface.palette, DefaultPalette);
}

// Bits 0 to 2 add 0xAA to blue, green and red, and bits 3 to 5 add 0x55 in the same order. So 20 =
// 16 + 4 is red 0xAA with green 0x55.
TEST(EgaRgbTest, TwoThirdsAndOneThirdBits) {
  const std::vector<std::pair<int, std::uint32_t>> cases = {
      {0, 0x000000},  {1, 0x0000AA},  {2, 0x00AA00},  {4, 0xAA0000},
      {7, 0xAAAAAA},  {20, 0xAA5500}, {56, 0x555555}, {57, 0x5555FF},
      {55, 0xFFFFAA}, {62, 0xFFFF55}, {63, 0xFFFFFF},
  };
  for (auto [colour, rgb] : cases) EXPECT_EQ(EgaRgb(colour), rgb) << colour;
}

// Bit 4 of the first argument adds 128 rather than being ORed in. In the last case the second
// argument's low four bits, 0xA, already set bit 7, so the result is 163 + 128 = 291, more than a
// byte holds.
TEST(MakeAttributeTest, PacksSecondHighFirstLowAndBitFourOfFirst) {
  EXPECT_EQ(MakeAttribute(15, 14), 0xEF);
  EXPECT_EQ(MakeAttribute(3, 3), 51);
  EXPECT_EQ(MakeAttribute(16 + 5, 2), 128 + 2 * 16 + 5);
  EXPECT_EQ(MakeAttribute(0xF3, 0x1A), 128 + 0xA3);
}

TEST_F(SurfaceTest, DrawingWhilePageOneIsShownAppearsWithShowPageZero) {
  FillBox(surface, 0, 0, 639, 349, 2);
  CopyPage(surface, 0, 1);
  ShowPage(pc, Page1Offset);
  FillBox(surface, 100, 100, 110, 110, 4);
  EXPECT_EQ(&DisplayedPage(surface), &surface.pages[1]);
  EXPECT_EQ(At(DisplayedPage(surface), 105, 105), 2);
  ShowPage(pc, Page0Offset);
  EXPECT_EQ(At(DisplayedPage(surface), 105, 105), 4);
}

// The wait runs to the second frame end after the call: from 0 it passes 16666 and stops at 33333.
// A call exactly on a frame end does not count that one, so 50000 gives 83333.
TEST_F(SurfaceTest, ShowPageWaitsToTheEndOfTheNextFrame) {
  struct Case {
    std::int64_t now, shownAt;
  };
  // Frames of a 60 Hz monitor end at 16666, 33333, 50000 ... microseconds.
  for (const Case c : {Case{0, 33333}, Case{16665, 33333}, Case{16667, 50000}, Case{49999, 66666},
                       Case{50000, 83333}}) {
    device.now = c.now;
    ShowPage(pc, Page0Offset);
    EXPECT_EQ(device.now, c.shownAt) << c.now;
  }
}

TEST_F(SurfaceTest, GraphicsModeClearsTheShownPageAndResetsTheSurface) {
  // Everything is first moved away from its default, so the checks below hold only if
  // SetGraphicsMode resets it.
  surface.pages[0].fill(5);
  surface.pages[1].fill(5);
  SetPaletteEntry(surface, 1, 9);
  SetLineStyle(surface, 0x1234);
  SetDirectPage(surface, Page1Offset);
  surface.displayedPage = Page1Offset;
  SetGraphicsMode(surface);
  EXPECT_TRUE(surface.graphicsMode);
  EXPECT_EQ(Changed(Page{}, DisplayedPage(surface)), Pixels{});
  EXPECT_EQ(surface.directPage, Page0Offset);
  EXPECT_EQ(surface.displayedPage, Page0Offset);
  EXPECT_EQ(surface.palette, DefaultPalette);
  EXPECT_EQ(surface.linePattern, 0xFFFF);
  SetTextMode(surface);
  EXPECT_FALSE(surface.graphicsMode);
}

// The revision must move even when a call leaves the pixels as they were. After FillBox, for
// instance, the outline, SetPixel and PutImage repaint 1s over 1s. The exact step is left open.
TEST_F(SurfaceTest, EveryChangeToWhatTheMonitorCouldShowMovesTheRevision) {
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"SetGraphicsMode", [&] { SetGraphicsMode(surface); }},
      {"SetTextMode", [&] { SetTextMode(surface); }},
      {"FillBox", [&] { FillBox(surface, 0, 0, 1, 1, 1); }},
      {"DrawBoxOutline", [&] { DrawBoxOutline(surface, 0, 0, 1, 1, 1); }},
      {"SetPixel", [&] { SetPixel(surface, 0, 0, 1); }},
      {"PutImage",
       [&] {
         PutImage(surface, 0, 0, SurfaceImage{1, 1, {1}});
       }},
      {"CopyPage", [&] { CopyPage(surface, 0, 1); }},
      {"ResetPalette", [&] { ResetPalette(surface); }},
      {"SetPaletteEntry", [&] { SetPaletteEntry(surface, 1, 1); }},
      {"ShowPage", [&] { ShowPage(pc, Page1Offset); }},
      {"FramedBox", [&] { FramedBox(surface, 0, 0, 1, 1, 1, 1, 0, 0); }},
      {"FramedCellBox", [&] { FramedCellBox(surface, 1, 1, 1, 1, 1, 1, 0, 0); }},
      {"DrawStyledLine", [&] { DrawStyledLine(surface, 0, 0, 1, 1, 1); }},
  };
  for (const auto& [name, change] : changes) {
    const std::uint64_t before = surface.revision;
    change();
    EXPECT_GT(surface.revision, before) << name;
  }
  // Reading pixels, or choosing the page and pattern for later drawing, alters nothing on show, so
  // the revision has to stand still.
  const std::uint64_t before = surface.revision;
  GetPixel(surface, 0, 0);
  CaptureImage(surface, 0, 0, 1, 1);
  SetDirectPage(surface, Page1Offset);
  SetLineStyle(surface, 1);
  EXPECT_EQ(surface.revision, before);
}

}  // namespace
}  // namespace kelvarin
