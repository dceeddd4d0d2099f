/*
 * Recovers the game's screen from a scaled screenshot by building the scaler for the shot's size
 * and looking up, per axis, which output pixels come from a single screen pixel. Columns and rows
 * are solved apart and then combined.
 */
#include "support/shot_pixels.h"

#include "hosts/common/scaler.h"
#include "platform/surface.h"

namespace kelvarin::testing {

namespace {

// For each screen pixel of an axis, an output pixel that shows it alone;
// false when one has none.
bool UnmixedPixels(const ScaleAxis& axis, int size, std::vector<int>& at) {
  at.assign(size, -1);
  // An output pixel is unmixed when the second source has no weight or is the same as the first.
  // The first such pixel is kept; -1 marks a screen pixel without one.
  for (std::size_t i = 0; i < axis.first.size(); ++i)
    if ((axis.weight[i] == 0 || axis.first[i] == axis.second[i]) && at[axis.first[i]] < 0)
      at[axis.first[i]] = static_cast<int>(i);
  for (int i : at)
    if (i < 0) return false;
  return true;
}

}  // namespace

std::vector<std::uint32_t> ScreenPixelsOfShot(const std::vector<std::uint32_t>& shot, int width,
                                              int height) {
  if (width <= 0 || height <= 0 || shot.size() != static_cast<std::size_t>(width) * height)
    return {};
  const Scaler scaler = SharpScaler(width, height);
  std::vector<int> columns, rows;
  if (!UnmixedPixels(scaler.x, ScreenWidth, columns) ||
      !UnmixedPixels(scaler.y, ScreenHeight, rows))
    return {};
  std::vector<std::uint32_t> screen;
  screen.reserve(PagePixels);
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      screen.push_back(shot[static_cast<std::size_t>(rows[y]) * width + columns[x]]);
  return screen;
}

}  // namespace kelvarin::testing
