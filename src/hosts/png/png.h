// PNG files of RGB pixels, for the screenshots of the hosts that save them to
// files and for the tools that draw pictures of the art.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvarin {

// RGB pixels (0xRRGGBB, rows top to bottom) as the bytes of a PNG file;
// false when they cannot be encoded.
bool EncodePng(const std::uint32_t* pixels, int width, int height, std::vector<unsigned char>& png);

// Writes RGB pixels (0xRRGGBB, rows top to bottom) as a PNG file; false when
// the file cannot be written.
bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height);

}  // namespace kelvarin
