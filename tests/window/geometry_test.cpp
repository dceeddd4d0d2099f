/*
 * Checks the arithmetic that places the game's picture in a window and the window on a desktop,
 * without opening one. Most groups are tables of sizes with their results worked out beforehand;
 * the pointer tests instead run the two mappings against each other over a list of views. The
 * picture has 640 by 350 pixels but is meant to be seen at 4:3, so its whole-number factors across
 * and down can differ.
 */
#include <gtest/gtest.h>

#include "hosts/common/scaler.h"
#include "hosts/common/window_geometry.h"
#include "platform/surface.h"

namespace kelvarin {
namespace {

struct FitCase {
  int w, h;
  ViewRect view;
};

class FitViewTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitViewTest, CentresTheLargestFourByThreeRectangle) {
  const FitCase& c = GetParam();
  const ViewRect v = FitView(c.w, c.h);
  EXPECT_EQ(v.x, c.view.x);
  EXPECT_EQ(v.y, c.view.y);
  EXPECT_EQ(v.w, c.view.w);
  EXPECT_EQ(v.h, c.view.h);
}

// Sizes and margins round down. 640 x 350 gives a width of 350 * 4 / 3 = 466 and a left bar of
// (640 - 466) / 2 = 87. In 641 x 481 the width decides: 641 * 3 / 4 = 480, and half of the one
// spare row is 0.
INSTANTIATE_TEST_SUITE_P(
    Outputs, FitViewTest,
    ::testing::Values(FitCase{1280, 960, {0, 0, 1280, 960}},      // exact
                      FitCase{1920, 1080, {240, 0, 1440, 1080}},  // bars left and right
                      FitCase{800, 800, {0, 100, 800, 600}},      // bars above and below
                      FitCase{640, 350, {87, 0, 466, 350}},       // the screen's own size
                      FitCase{641, 481, {0, 0, 641, 480}}));      // one spare row goes below

class IntegerViewTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(IntegerViewTest, CentresTheScreenAtTheFactorsClosestToFourByThree) {
  const FitCase& c = GetParam();
  const ViewRect v = IntegerView(c.w, c.h);
  EXPECT_EQ(v.x, c.view.x);
  EXPECT_EQ(v.y, c.view.y);
  EXPECT_EQ(v.w, c.view.w);
  EXPECT_EQ(v.h, c.view.h);
}

// The widest fit need not win: 2560 x 1440 has room for 4 x 4, but 2560 / 1400 is 1.83, while 3 x
// 4 gives 1920 / 1400 = 1.37, closer to 1.33. An output smaller than the screen keeps 1 x 1 and
// gets a negative origin, (500 - 640) / 2 = -70, so that both sides are cut alike.
INSTANTIATE_TEST_SUITE_P(
    Outputs, IntegerViewTest,
    ::testing::Values(FitCase{1280, 1050, {0, 0, 1280, 1050}},     // 2 x 3
                      FitCase{1920, 1400, {0, 0, 1920, 1400}},     // 3 x 4
                      FitCase{2000, 1500, {40, 50, 1920, 1400}},   // 3 x 4, borders all round
                      FitCase{2560, 1440, {320, 20, 1920, 1400}},  // 3 x 4
                      FitCase{1280, 960, {0, 130, 1280, 700}},     // nothing taller fits: 2 x 2
                      FitCase{1300, 720, {10, 10, 1280, 700}},     // borders all round
                      FitCase{2000, 700, {360, 0, 1280, 700}},     // the height decides
                      FitCase{640, 350, {0, 0, 640, 350}},         // the screen's own size
                      FitCase{500, 300, {-70, -25, 640, 350}}));   // never below one

struct FactorCase {
  int output, size, factor;
};

class UpscaleFactorTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(UpscaleFactorTest, IsTheSmallestWholeNumberThatCoversTheOutput) {
  EXPECT_EQ(UpscaleFactor(GetParam().output, GetParam().size), GetParam().factor);
}

// The division rounds up, so one pixel over is enough for the next factor: 1281 / 640 gives 3.
// Even an output of 0 gives 1.
INSTANTIATE_TEST_SUITE_P(Sizes, UpscaleFactorTest,
                         ::testing::Values(FactorCase{1280, 640, 2}, FactorCase{1281, 640, 3},
                                           FactorCase{960, 350, 3}, FactorCase{350, 350, 1},
                                           FactorCase{100, 640, 1}, FactorCase{0, 350, 1}));

class PointerMappingTest : public ::testing::TestWithParam<ViewRect> {};

TEST_P(PointerMappingTest, AWarpedPointerReadsBackAsTheSamePixel) {
  const ViewRect view = GetParam();
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      const ScreenPoint w = ScreenToWindow(view, x, y);
      const ScreenPoint s = WindowToScreen(view, w.x, w.y);
      ASSERT_EQ(s.x, x) << "at " << x << "," << y;
      ASSERT_EQ(s.y, y) << "at " << x << "," << y;
    }
}

TEST_P(PointerMappingTest, TheViewsEdgesAreTheScreensEdges) {
  const ViewRect v = GetParam();
  EXPECT_EQ(WindowToScreen(v, v.x, v.y).x, 0);
  EXPECT_EQ(WindowToScreen(v, v.x, v.y).y, 0);
  EXPECT_EQ(WindowToScreen(v, v.x + v.w - 1, v.y + v.h - 1).x, ScreenWidth - 1);
  EXPECT_EQ(WindowToScreen(v, v.x + v.w - 1, v.y + v.h - 1).y, ScreenHeight - 1);
}

TEST_P(PointerMappingTest, TheBarsLieOffTheScreen) {
  const ViewRect v = GetParam();
  // One pixel before the view has to come out negative, so the mapping must round down, not toward
  // zero: in a view 1280 wide, -1 * 640 / 1280 is -0.5, which truncation would turn into column 0.
  EXPECT_LT(WindowToScreen(v, v.x - 1, v.y - 1).x, 0);
  EXPECT_LT(WindowToScreen(v, v.x - 1, v.y - 1).y, 0);
  EXPECT_GE(WindowToScreen(v, v.x + v.w, v.y + v.h).x, ScreenWidth);
  EXPECT_GE(WindowToScreen(v, v.x + v.w, v.y + v.h).y, ScreenHeight);
}

// Each view is at least 640 by 350, since in a smaller one some screen pixels would share a window
// pixel and could not read back. 800 x 600 gives uneven steps, 1.25 window pixels across, where
// the rounding matters.
INSTANTIATE_TEST_SUITE_P(Views, PointerMappingTest,
                         ::testing::Values(ViewRect{0, 0, 1280, 960}, ViewRect{240, 0, 1440, 1080},
                                           ViewRect{0, 0, 640, 480}, ViewRect{3, 17, 2560, 1920},
                                           ViewRect{0, 100, 800, 600}, ViewRect{0, 130, 1280, 700},
                                           ViewRect{10, 10, 1280, 700}));

struct StartCase {
  int usableW, usableH;
  WindowSize size;
};

class FirstWindowSizeTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(FirstWindowSizeTest, IsTwiceTheLogicalSizeOrTheLargestThatFits) {
  const StartCase& c = GetParam();
  const WindowSize size = FirstWindowSize(c.usableW, c.usableH);
  EXPECT_EQ(size.w, c.size.w);
  EXPECT_EQ(size.h, c.size.h);
}

// Twice the logical size is 1280 x 960. On 1366 x 700 the height is short and the width follows
// from it: 700 * 4 / 3 = 933.
INSTANTIATE_TEST_SUITE_P(Desktops, FirstWindowSizeTest,
                         ::testing::Values(StartCase{1280, 1024, {1280, 960}},
                                           StartCase{3840, 2160, {1280, 960}},
                                           StartCase{1280, 960, {1280, 960}},
                                           StartCase{1024, 768, {1024, 768}},
                                           StartCase{1366, 700, {933, 700}}));

struct PlaceCase {
  const char* name;
  WindowStart start;
  WindowStart fitted;
};
// GoogleTest finds this by its name and signature and shows the case's name in its messages
// instead of raw bytes.
void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class FitOnDisplaysTest : public ::testing::TestWithParam<PlaceCase> {};

// Two displays side by side, the second with a panel of 40 rows at its top.
constexpr DisplayArea Desktop[] = {{0, 0, 1920, 1080}, {1920, 40, 1280, 984}};

TEST_P(FitOnDisplaysTest, PutsTheWindowOnTheNearestDisplayAtALegibleSize) {
  const WindowStart f = FitOnDisplays(GetParam().start, Desktop, 2);
  const WindowStart& e = GetParam().fitted;
  EXPECT_EQ(f.width, e.width);
  EXPECT_EQ(f.height, e.height);
  EXPECT_EQ(f.placed, e.placed);
  EXPECT_EQ(f.x, e.x);
  EXPECT_EQ(f.y, e.y);
}

// A window off the desktop moves just far enough to lie whole on one display: OffToTheRight ends
// at 1920 + 1280 - 900 = 2300 across and 40 + 984 - 700 = 324 down. A size of 0 stays 0 in the
// result but is placed as 1280 x 960, hence y = 40 + 984 - 960 = 64. The first member of
// WindowStart is false throughout and is not compared.
INSTANTIATE_TEST_SUITE_P(
    Places, FitOnDisplaysTest,
    ::testing::Values(
        PlaceCase{"OnTheFirst", {false, 900, 700, true, 100, 50}, {false, 900, 700, true, 100, 50}},
        PlaceCase{
            "OnTheSecond", {false, 900, 700, true, 2000, 100}, {false, 900, 700, true, 2000, 100}},
        PlaceCase{"UnderTheSecondsPanel",
                  {false, 900, 700, true, 2000, 0},
                  {false, 900, 700, true, 2000, 40}},
        PlaceCase{"OffToTheRight",
                  {false, 900, 700, true, 9000, 500},
                  {false, 900, 700, true, 2300, 324}},
        PlaceCase{"OffAboveTheFirst",
                  {false, 900, 700, true, -5000, -3000},
                  {false, 900, 700, true, 0, 0}},
        PlaceCase{"HalfOffTheBottom",
                  {false, 900, 700, true, 300, 800},
                  {false, 900, 700, true, 300, 380}},
        PlaceCase{"Huge", {false, 16384, 16384, true, 0, 0}, {false, 1920, 1080, true, 0, 0}},
        PlaceCase{"HugeWithNoPlace",
                  {false, 16384, 16384, false, 0, 0},
                  {false, 1920, 1080, false, 0, 0}},
        PlaceCase{"Tiny", {false, 300, 200, false, 0, 0}, {false, 640, 480, false, 0, 0}},
        PlaceCase{
            "NoSizeButAPlaceOff", {false, 0, 0, true, 5000, 5000}, {false, 0, 0, true, 1920, 64}}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace kelvarin
