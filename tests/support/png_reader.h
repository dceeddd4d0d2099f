// Reads back the plain 8-bit RGB PNG files that the hosts write, for tests
// that check a screenshot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvarin::testing {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, rows top to bottom
};

// False when bytes is not an 8-bit RGB PNG without interlace whose chunks
// and CRCs are sound and whose rows unpack to the size the header gives.
bool ReadPng(const std::string& bytes, RgbImage& image);

}  // namespace kelvarin::testing
