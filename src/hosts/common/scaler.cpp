#include "hosts/common/scaler.h"

#include <algorithm>
#include <cmath>

#include "platform/surface.h"

namespace kelvarin {

namespace {

// Each pixel's run: the neighbours after it that read what it reads.
void FindRuns(ScaleAxis& axis) {
  const std::size_t n = axis.first.size();
  axis.runEnd.assign(n, static_cast<int>(n));
  for (std::size_t i = n - 1; i-- > 0;) {
    const bool same = axis.first[i] == axis.first[i + 1] && axis.weight[i] == axis.weight[i + 1] &&
                      (axis.weight[i] == 0 || axis.second[i] == axis.second[i + 1]);
    axis.runEnd[i] = same ? axis.runEnd[i + 1] : static_cast<int>(i + 1);
  }
}

// Nearest-neighbour by factor to size x factor, then linear to output,
// sampling at the pixel centres and holding the edges.
ScaleAxis SharpAxis(int output, int size) {
  const int factor = UpscaleFactor(output, size);
  const int upscaled = factor * size;
  ScaleAxis axis;
  for (int i = 0; i < output; ++i) {
    const double u = std::max(0.0, (i + 0.5) * upscaled / output - 0.5);
    const int at = std::min(static_cast<int>(u), upscaled - 1);
    const int next = std::min(at + 1, upscaled - 1);
    const int first = at / factor, second = next / factor;
    axis.first.push_back(first);
    axis.second.push_back(second);
    axis.weight.push_back(
        first == second ? 0 : static_cast<std::uint32_t>(std::lround((u - at) * 256)));
  }
  FindRuns(axis);
  return axis;
}

ScaleAxis IntegerAxis(int factor, int size) {
  ScaleAxis axis;
  for (int i = 0; i < factor * size; ++i) {
    axis.first.push_back(i / factor);
    axis.second.push_back(i / factor);
    axis.weight.push_back(0);
  }
  FindRuns(axis);
  return axis;
}

// The output span of an axis whose pixels read frame pixels from..to-1.
void OutputSpan(const ScaleAxis& axis, int from, int to, int& start, int& length) {
  const auto reads = [&](std::size_t i) {
    return (axis.first[i] >= from && axis.first[i] < to) ||
           (axis.weight[i] != 0 && axis.second[i] >= from && axis.second[i] < to);
  };
  std::size_t first = 0;
  while (first < axis.first.size() && !reads(first)) ++first;
  std::size_t last = axis.first.size();
  while (last > first && !reads(last - 1)) --last;
  start = static_cast<int>(first);
  length = static_cast<int>(last - first);
}

// weight / 256 of b mixed into a, each channel.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t redBlue = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8) & 0xFF00FF;
  const std::uint32_t green = (((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8) & 0x00FF00;
  return redBlue | green;
}

// One frame row scaled along x into out, a run at a time.
void ScaleRow(const ScaleAxis& axis, const std::uint32_t* row, int from, int count,
              std::uint32_t* out) {
  for (int i = 0; i < count;) {
    const int at = from + i;
    const int length = std::min(axis.runEnd[at], from + count) - at;
    const std::uint32_t weight = axis.weight[at];
    const std::uint32_t pixel =
        weight == 0 ? row[axis.first[at]] : Mix(row[axis.first[at]], row[axis.second[at]], weight);
    std::fill_n(out + i, length, pixel);
    i += length;
  }
}

}  // namespace

int UpscaleFactor(int output, int size) { return std::max(1, (output + size - 1) / size); }

Scaler SharpScaler(int w, int h) { return {SharpAxis(w, ScreenWidth), SharpAxis(h, ScreenHeight)}; }

Scaler IntegerScaler(int fx, int fy) {
  return {IntegerAxis(fx, ScreenWidth), IntegerAxis(fy, ScreenHeight)};
}

PixelRect OutputArea(const Scaler& scaler, const PixelRect& changed) {
  if (IsEmpty(changed)) return {};
  PixelRect area;
  OutputSpan(scaler.x, changed.x, changed.x + changed.w, area.x, area.w);
  OutputSpan(scaler.y, changed.y, changed.y + changed.h, area.y, area.h);
  return IsEmpty(area) ? PixelRect{} : area;
}

void Scale(const Scaler& scaler, const Frame& frame, const PixelRect& area, std::uint32_t* out,
           int pitch) {
  // Frame rows scaled along x, each once: the lines go down the frame, so
  // the two last scaled are the ones the next lines read.
  const auto w = static_cast<std::size_t>(area.w);
  std::vector<std::uint32_t> scaled(2 * w);
  int scaledRow[2] = {-1, -1};
  const auto along = [&](int row) -> const std::uint32_t* {
    for (int k = 0; k < 2; ++k)
      if (scaledRow[k] == row) return scaled.data() + k * w;
    const int k = scaledRow[0] < scaledRow[1] ? 0 : 1;
    scaledRow[k] = row;
    ScaleRow(scaler.x, frame.data() + row * ScreenWidth, area.x, area.w, scaled.data() + k * w);
    return scaled.data() + k * w;
  };
  const ScaleAxis& y = scaler.y;
  for (int j = 0; j < area.h; ++j) {
    const int at = area.y + j;
    std::uint32_t* line = out + static_cast<std::ptrdiff_t>(j) * pitch;
    const std::uint32_t* first = along(y.first[at]);
    const std::uint32_t weight = y.weight[at];
    if (weight == 0) {
      std::copy_n(first, w, line);
      continue;
    }
    const std::uint32_t* second = along(y.second[at]);
    for (std::size_t i = 0; i < w; ++i) line[i] = Mix(first[i], second[i], weight);
  }
}

}  // namespace kelvarin
