// What the monitor shows, and the PNG files the hosts save it in.
#include "hosts/common/frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/png/png.h"
#include "support/png_reader.h"

namespace kelvarin {
namespace {

using testing::ReadPng;
using testing::RgbImage;

// Renders a surface and a mouse state into a frame of 0xRRGGBB values, stored row by row, and
// checks single pixels of it; then writes pixels as PNG files and reads them back with the test
// reader. The rendering tests start from a page 0 filled with one colour, and those about the
// cursor's shape or absence compare with a bare frame rendered before the cursor is switched on.
// The PNG tests work in the test's temporary folder and compare size and pixels with what went in.
std::uint32_t At(const Frame& frame, int x, int y) { return frame[y * ScreenWidth + x]; }

class RenderFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface.graphicsMode = true;
    surface.pages[0].fill(1);  // blue, so that both the black and the white of the cursor show
  }
  // A cursor shows when the driver is present and its hide count is zero, so both are set here
  // along with the position.
  void ShowCursorAt(int x, int y) {
    mouse.present = true;
    mouse.hideCount = 0;
    mouse.x = x;
    mouse.y = y;
  }
  Surface surface;
  MouseDriver mouse;
  Frame frame;
};

TEST_F(RenderFrameTest, ShowsTheDisplayedPageThroughThePalette) {
  surface.pages[0][5 * ScreenWidth + 7] = 4;
  // The same spot has another attribute on page 1, so its colour tells which page was rendered.
  surface.pages[1][5 * ScreenWidth + 7] = 14;
  RenderFrame(surface, mouse, frame);
  ASSERT_EQ(frame.size(), static_cast<std::size_t>(PagePixels));
  EXPECT_EQ(At(frame, 7, 5), EgaRgb(DefaultPalette[4]));
  EXPECT_EQ(At(frame, 0, 0), EgaRgb(DefaultPalette[1]));

  // The page is left alone; changing the palette entry is enough to recolour the pixel at the next
  // rendering.
  SetPaletteEntry(surface, 4, 63);
  RenderFrame(surface, mouse, frame);
  EXPECT_EQ(At(frame, 7, 5), EgaRgb(63));

  surface.displayedPage = Page1Offset;
  RenderFrame(surface, mouse, frame);
  EXPECT_EQ(At(frame, 7, 5), EgaRgb(DefaultPalette[14]));
  EXPECT_EQ(At(frame, 0, 0), EgaRgb(DefaultPalette[0]));
}

TEST_F(RenderFrameTest, TextModeShowsNoPage) {
  surface.graphicsMode = false;
  ShowCursorAt(10, 10);
  RenderFrame(surface, mouse, frame);
  // ASSERT stops at the first wrong pixel rather than reporting each of them.
  for (std::uint32_t pixel : frame) ASSERT_EQ(pixel, 0u);
}

TEST_F(RenderFrameTest, VisibleCursorIsAnArrowFromItsHotSpot) {
  Frame bare;
  RenderFrame(surface, mouse, bare);
  ShowCursorAt(100, 60);
  RenderFrame(surface, mouse, frame);

  EXPECT_EQ(At(frame, 100, 60), 0x000000u) << "the hot spot is the arrow's black tip";
  bool black = false, white = false;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      const std::uint32_t pixel = At(frame, x, y);
      // Skips what the cursor left unchanged, so the checks below see cursor pixels alone. On the
      // blue page both its black and its white count as changes.
      if (pixel == At(bare, x, y)) continue;
      // The arrow fits in a box 12 wide and 17 high: x 100 to 111, y 60 to 76.
      EXPECT_TRUE(x >= 100 && x < 112 && y >= 60 && y < 77) << "cursor pixel at " << x << "," << y;
      black |= pixel == 0x000000;
      white |= pixel == 0xFFFFFF;
    }
  }
  EXPECT_TRUE(black && white) << "a black outline and a white fill";
  EXPECT_EQ(surface.pages[0][60 * ScreenWidth + 100], 1) << "never drawn into the page";
}

TEST_F(RenderFrameTest, HiddenCursorIsNotDrawn) {
  Frame bare;
  RenderFrame(surface, mouse, bare);
  ShowCursorAt(100, 60);
  // The driver is still present here, so the count alone hides the cursor.
  mouse.hideCount = 1;
  RenderFrame(surface, mouse, frame);
  EXPECT_EQ(frame, bare);
}

TEST_F(RenderFrameTest, CursorAtTheCornerIsClipped) {
  // From this hot spot just the arrow's tip is on the screen; the rest must neither wrap to
  // another row nor lengthen the frame.
  ShowCursorAt(ScreenWidth - 1, ScreenHeight - 1);
  RenderFrame(surface, mouse, frame);
  ASSERT_EQ(frame.size(), static_cast<std::size_t>(PagePixels));
  EXPECT_EQ(At(frame, ScreenWidth - 1, ScreenHeight - 1), 0x000000u);
}

class WritePngTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (folder / name).string(); }
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::filesystem::path folder = std::filesystem::path(::testing::TempDir());
};

TEST_F(WritePngTest, PixelsComeBackAsWritten) {
  // Pure red, green and blue reveal swapped channels, 0x123456 has a different value in each byte,
  // and three by two tells width from height.
  const std::vector<std::uint32_t> pixels = {0xFF0000, 0x00FF00, 0x0000FF,
                                             0x123456, 0xFFFFFF, 0x000000};
  ASSERT_TRUE(WritePng(Path("three_by_two.png"), pixels.data(), 3, 2));
  RgbImage image;
  ASSERT_TRUE(ReadPng(Contents(Path("three_by_two.png")), image));
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.pixels, pixels);
}

TEST_F(WritePngTest, AWholeFrameComesBack) {
  Surface surface;
  surface.graphicsMode = true;
  // Uses all 16 attributes; as 640 is a multiple of 16, the page becomes vertical stripes.
  for (int i = 0; i < PagePixels; ++i) surface.pages[0][i] = static_cast<std::uint8_t>(i % 16);
  Frame frame;
  RenderFrame(surface, MouseDriver{}, frame);
  ASSERT_TRUE(WritePng(Path("frame.png"), frame.data(), ScreenWidth, ScreenHeight));
  RgbImage image;
  ASSERT_TRUE(ReadPng(Contents(Path("frame.png")), image));
  EXPECT_EQ(image.width, ScreenWidth);
  EXPECT_EQ(image.height, ScreenHeight);
  EXPECT_EQ(image.pixels, frame);
}

TEST_F(WritePngTest, FailureIsReported) {
  // A valid pixel, so each call below has a single thing wrong: the folder, the width or the
  // pointer.
  const std::uint32_t pixel = 0;
  EXPECT_FALSE(WritePng(Path("no_such_folder/x.png"), &pixel, 1, 1));
  EXPECT_FALSE(WritePng(Path("empty.png"), &pixel, 0, 1));
  EXPECT_FALSE(WritePng(Path("empty.png"), nullptr, 1, 1));
}

}  // namespace
}  // namespace kelvarin
