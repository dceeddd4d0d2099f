// Pixel sets for comparing pages: what a drawing changed, and the rectangles
// a test expects.
#pragma once

#include <set>
#include <tuple>

#include "platform/surface.h"

namespace kelvarin::testing {

// (x, y, attribute) triples.
using Pixels = std::set<std::tuple<int, int, int>>;

inline int At(const Page& page, int x, int y) {
  return page[static_cast<std::size_t>(y * ScreenWidth + x)];
}

// The pixels of after that differ from before, with their new attributes.
inline Pixels Changed(const Page& before, const Page& after) {
  Pixels pixels;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      if (At(before, x, y) != At(after, x, y)) pixels.emplace(x, y, At(after, x, y));
  return pixels;
}

// Adds the rectangle x1..x2, y1..y2 (both included) in one attribute.
inline Pixels& AddRect(Pixels& pixels, int x1, int y1, int x2, int y2, int attribute) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) pixels.emplace(x, y, attribute);
  return pixels;
}

inline Pixels Rect(int x1, int y1, int x2, int y2, int attribute) {
  Pixels pixels;
  return AddRect(pixels, x1, y1, x2, y2, attribute);
}

}  // namespace kelvarin::testing
