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
  int w, h;  // output; for Integer, the factors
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
  const Scaler scaler =
      c.scale == WindowScale::Sharp ? SharpScaler(c.w, c.h) : IntegerScaler(c.w, c.h);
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
        UpdateCase{"FlowStepIntegerTwice", WindowScale::Integer, 2, 2, {101, 57, 7, 6}},
        UpdateCase{"FlowStepIntegerTwoByThree", WindowScale::Integer, 2, 3, {101, 57, 7, 6}}),
    [](const auto& c) { return std::string(c.param.name); });

// The scaler as first written, a pixel at a time: each output pixel mixes
// its frame pixels along x, then the two rows along y.
std::uint32_t MixedChannels(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  std::uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const std::uint32_t p = a >> shift & 255, q = b >> shift & 255;
    out |= ((p * (256 - weight) + q * weight) >> 8) << shift;
  }
  return out;
}

std::vector<std::uint32_t> PixelByPixel(const Scaler& scaler, const Frame& frame) {
  const int width = scaler.width(), height = scaler.height();
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
  const auto along = [&](int row, int i) {
    const std::uint32_t* r = frame.data() + row * ScreenWidth;
    return MixedChannels(r[scaler.x.first[i]], r[scaler.x.second[i]], scaler.x.weight[i]);
  };
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i)
      out[static_cast<std::size_t>(j) * width + i] = MixedChannels(
          along(scaler.y.first[j], i), along(scaler.y.second[j], i), scaler.y.weight[j]);
  return out;
}

// The scaler fills and copies runs of pixels and lines that read the same;
// its picture is the pixel-by-pixel one at every size, 4K included.
TEST(ScalerTest, RunsGiveThePixelByPixelPicture) {
  const Frame frame = Pattern(7);
  for (const Scaler& scaler :
       {SharpScaler(3840, 2160), SharpScaler(2880, 2160), SharpScaler(1366, 768),
        SharpScaler(1000, 750), SharpScaler(640, 480), IntegerScaler(6, 6), IntegerScaler(2, 3)}) {
    const int width = scaler.width(), height = scaler.height();
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
    Scale(scaler, frame, {0, 0, width, height}, out.data(), width);
    ASSERT_EQ(out, PixelByPixel(scaler, frame)) << width << " x " << height;
  }
}

TEST(OutputAreaTest, NothingChangedSendsNothing) {
  EXPECT_TRUE(IsEmpty(OutputArea(SharpScaler(1280, 960), {})));
}

}  // namespace
}  // namespace kelvarin
