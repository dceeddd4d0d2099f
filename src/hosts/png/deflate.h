// What a PNG file needs of zlib: the CRC of its chunks and the zlib stream
// of its rows. Built over zlib itself, or, where there is no zlib (the page
// and the harness in WebAssembly), as stored blocks that any reader takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvarin {

std::uint32_t Crc32(const unsigned char* bytes, std::size_t size);

// bytes as a zlib stream; false when it cannot be made.
bool ZlibStream(const std::vector<unsigned char>& bytes, std::vector<unsigned char>& stream);

}  // namespace kelvarin
