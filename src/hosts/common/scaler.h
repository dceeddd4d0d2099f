// The 640 x 350 frame scaled up to the window's view on the processor, for
// the window and its screenshots alike. Sharp: up by whole numbers with
// nearest-neighbour to at least the view's size, then one linear step down
// to it (the 4:3 picture). Integer: every screen pixel the same whole-number
// square, black borders around.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/common/frame.h"

namespace kelvarin {

// Each output pixel of one axis mixes two frame pixels: weight / 256 of the
// second. Neighbours that read the same (most of them, in a large window)
// form a run, so that a row is filled and a line copied a run at a time.
struct ScaleAxis {
  std::vector<int> first;
  std::vector<int> second;
  std::vector<std::uint32_t> weight;
  std::vector<int> runEnd;  // for each output pixel, the end of its run
};

struct Scaler {
  ScaleAxis x;
  ScaleAxis y;
  int width() const { return static_cast<int>(x.first.size()); }
  int height() const { return static_cast<int>(y.first.size()); }
};

// The whole number that scales size screen pixels to at least output.
int UpscaleFactor(int output, int size);

// The sharp picture of w x h output pixels.
Scaler SharpScaler(int w, int h);
// Every screen pixel fx x fy output pixels.
Scaler IntegerScaler(int fx, int fy);

// The output pixels that read any frame pixel of changed.
PixelRect OutputArea(const Scaler& scaler, const PixelRect& changed);

// Writes the output pixels of area (inside the scaler's size) to out, where
// the area's top-left pixel goes, rows pitch pixels apart; 0x00RRGGBB.
void Scale(const Scaler& scaler, const Frame& frame, const PixelRect& area, std::uint32_t* out,
           int pitch);

}  // namespace kelvarin
