// The window's scaler: a present that sends only the output pixels of the
// changed rectangle leaves the window exactly as a whole redraw would.
#include "hosts/common/scaler.h"

#include <gtest/gtest.h>

#include "hosts/common/window_start.h"
#include "platform/surface.h"

namespace kelvarin {
namespace {

struct UpdateCase {
  const char* name;
  WindowScale scale;
  int w, h;  // output; for Integer, w is the factor
  PixelRect changed;
};
void PrintTo(const UpdateCase& c, std::ostream* out) { *out << c.name; }

Frame Pattern(std::uint32_t seed) {
  Frame frame(PagePixels);
  for (int i = 0; i < PagePixels; ++i)
    frame[i] = (static_cast<std::uint32_t>(i) * 2654435761u + seed) & 0xFFFFFF;
  return frame;
}

class PartialUpdateTest : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(PartialUpdateTest, MatchesAWholeRedraw) {
  const UpdateCase& c = GetParam();
  const Scaler scaler = c.scale == WindowScale::Sharp ? SharpScaler(c.w, c.h) : IntegerScaler(c.w);
  const int width = scaler.width(), height = scaler.height();
  const PixelRect whole{0, 0, width, height};
  Frame frame = Pattern(1);
  std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * height);
  Scale(scaler, frame, whole, window.data(), width);

  const Frame next = Pattern(2);
  for (int y = c.changed.y; y < c.changed.y + c.changed.h; ++y)
    for (int x = c.changed.x; x < c.changed.x + c.changed.w; ++x)
      frame[y * ScreenWidth + x] = next[y * ScreenWidth + x];
  const PixelRect area = OutputArea(scaler, c.changed);
  Scale(scaler, frame, area, window.data() + area.y * width + area.x, width);

  std::vector<std::uint32_t> redrawn(window.size());
  Scale(scaler, frame, whole, redrawn.data(), width);
  EXPECT_EQ(window, redrawn);
  // Only the neighbourhood of the change is sent.
  const int fx = UpscaleFactor(width, ScreenWidth), fy = UpscaleFactor(height, ScreenHeight);
  EXPECT_LE(area.w, (c.changed.w + 2) * fx);
  EXPECT_LE(area.h, (c.changed.h + 2) * fy);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PartialUpdateTest,
    ::testing::Values(
        UpdateCase{"FlowStepSharp1280x960", WindowScale::Sharp, 1280, 960, {101, 57, 7, 6}},
        UpdateCase{
            "CursorAtTheCornerSharp1440x1080", WindowScale::Sharp, 1440, 1080, {0, 0, 11, 16}},
        UpdateCase{"LastPixelSharp1000x750", WindowScale::Sharp, 1000, 750, {639, 349, 1, 1}},
        UpdateCase{"OnePixelSharp640x480", WindowScale::Sharp, 640, 480, {320, 175, 1, 1}},
        UpdateCase{"BottomRowsSharp2560x1920", WindowScale::Sharp, 2560, 1920, {0, 340, 640, 10}},
        UpdateCase{"FlowStepIntegerTwice", WindowScale::Integer, 2, 0, {101, 57, 7, 6}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(OutputAreaTest, NothingChangedSendsNothing) {
  EXPECT_TRUE(IsEmpty(OutputArea(SharpScaler(1280, 960), {})));
}

}  // namespace
}  // namespace kelvarin
