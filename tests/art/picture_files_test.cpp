// The two picture files as files: what the loader needs of their header,
// and that each one paints the whole screen.
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "art_pictures.h"

namespace kelvarin::art_test {
namespace {

class PictureFileTest : public ::testing::TestWithParam<SpritePicture> {};

TEST_P(PictureFileTest, HeaderIsAFourPlanePcxOfEightyBytesALine) {
  std::ifstream in(PicturePath(GetParam()), std::ios::binary);
  std::array<unsigned char, 128> header{};
  ASSERT_TRUE(in.read(reinterpret_cast<char*>(header.data()), header.size()))
      << PicturePath(GetParam());
  EXPECT_EQ(header[0], 10) << "manufacturer";
  EXPECT_EQ(header[65], 4) << "colour planes";
  EXPECT_EQ(header[66] | header[67] << 8, ScreenWidth / 8) << "bytes per line";
}

// Loaded over two different backgrounds, the page comes out the same both
// times: every pixel of the screen is the picture's, none is left over.
TEST_P(PictureFileTest, PicturePaintsEveryPixelOfTheScreen) {
  const auto overBlack = LoadPicture(GetParam(), 0);
  const auto overWhite = LoadPicture(GetParam(), 15);
  ASSERT_NE(overBlack, nullptr);
  ASSERT_NE(overWhite, nullptr);
  int differing = 0;
  for (int i = 0; i < PagePixels; ++i)
    differing += overBlack->pages[0][i] != overWhite->pages[0][i];
  EXPECT_EQ(differing, 0);
}

std::string PictureName(const ::testing::TestParamInfo<SpritePicture>& info) {
  return info.param == SpriteSheet ? "Sheet" : "Title";
}

INSTANTIATE_TEST_SUITE_P(Files, PictureFileTest, ::testing::Values(SpriteSheet, TitlePicture),
                         PictureName);

// Start-up shows the title with the default palette and only then shows 6
// and 10 as grey: the title keeps clear of both so that it does not change
// colour while it is on the screen.
TEST(TitlePictureTest, TitleAvoidsTheColoursThatTurnGrey) {
  const auto title = LoadPicture(TitlePicture);
  ASSERT_NE(title, nullptr);
  constexpr int CornerRight = 157,
                CornerBottom = 270;  // blacked out after the exit images are taken
  int changing = 0;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      const int c = title->pages[0][y * ScreenWidth + x];
      if (x > CornerRight || y > CornerBottom) changing += c == 6 || c == 10;
    }
  EXPECT_EQ(changing, 0);
}

// The exit prompt is drawn over ExitImageD in black with its E in light red,
// 13 pixels right of and 3 below the image's corner: the plate there keeps
// clear of both colours.
TEST(TitlePictureTest, ExitPromptPlateShowsBlackAndLightRedText) {
  const auto title = LoadPicture(TitlePicture);
  ASSERT_NE(title, nullptr);
  const SpriteRect& plate = RectOf(ExitImageD);
  constexpr int TextLeft = 13, TextTop = 3, TextWidth = 104, TextHeight = 16;
  for (int y = TextTop; y < TextTop + TextHeight; ++y)
    for (int x = TextLeft; x < TextLeft + TextWidth; ++x) {
      const int c = SpritePixel(*title, plate, x, y);
      EXPECT_TRUE(c != 0 && c != 12) << "(" << x << ", " << y << ") is " << c;
    }
}

}  // namespace
}  // namespace kelvarin::art_test
