/*
 * Computes the CRC-32 and the compressed stream by calling zlib, at level 6.
 */
#include <zlib.h>

#include "hosts/png/deflate.h"

namespace kelvarin {

std::uint32_t Crc32(const unsigned char* bytes, std::size_t size) {
  return static_cast<std::uint32_t>(crc32(0L, bytes, static_cast<uInt>(size)));
}

bool ZlibStream(const std::vector<unsigned char>& bytes, std::vector<unsigned char>& stream) {
  uLongf packedSize = compressBound(static_cast<uLong>(bytes.size()));
  stream.resize(packedSize);
  if (compress2(stream.data(), &packedSize, bytes.data(), static_cast<uLong>(bytes.size()), 6) !=
      Z_OK)
    return false;
  // compress2 has replaced the upper bound in packedSize with the length it wrote, so this cuts
  // off the unused tail.
  stream.resize(packedSize);
  return true;
}

}  // namespace kelvarin
