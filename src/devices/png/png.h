// PNG files of RGB pixels, for the screenshots of the hosts that save them to
// files and for the tools that draw pictures of the art.
#pragma once

#include <cstdint>
#include <string>

namespace kelvarin {

// Writes RGB pixels (0xRRGGBB, rows top to bottom) as a PNG file; false when
// the file cannot be written.
bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height);

}  // namespace kelvarin
