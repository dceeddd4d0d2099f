// Writes a picture as a 16-colour PCX file: four bit planes, run-length
// encoded, the form the game's picture loader reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "art_source.h"

namespace kelvarin::art {

// The whole file: the 128-byte header, then every scan line as planes 0, 1,
// 2 and 3 (plane k holds bit k of each attribute, the leftmost pixel in bit
// 7), each scan line run-length encoded on its own.
std::vector<std::uint8_t> EncodePcx(const Canvas& picture);

// Throws std::runtime_error when the file cannot be written.
void WritePcx(const std::filesystem::path& file, const Canvas& picture);

}  // namespace kelvarin::art
