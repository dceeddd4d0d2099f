/*
 * Makes a PNG's checksums and zlib stream without compressing anything. ZlibStream copies the
 * bytes into stored blocks, so its output is slightly larger than its input, and ends with their
 * Adler32; Crc32 works apart from it, through a table built at compile time.
 */
#include <algorithm>
#include <array>

#include "hosts/png/deflate.h"

namespace kelvarin {

namespace {

// The CRC-32 of PNG and zlib (polynomial 0xEDB88320), a byte at a time.
constexpr std::array<std::uint32_t, 256> CrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320 ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

// Both sums stay below 65521, so each fits in 16 bits and they pack without overlap: the single
// byte 0x61 gives a = b = 98, hence 0x00620062.
std::uint32_t Adler32(const std::vector<unsigned char>& bytes) {
  std::uint32_t a = 1, b = 0;
  for (const unsigned char byte : bytes) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

}  // namespace

std::uint32_t Crc32(const unsigned char* bytes, std::size_t size) {
  std::uint32_t c = 0xFFFFFFFF;
  for (std::size_t i = 0; i < size; ++i) c = CrcTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFF;
}

// A zlib header (deflate, 32 KB window, no dictionary), the bytes in stored
// blocks of at most 65535, and the Adler-32 of the bytes.
bool ZlibStream(const std::vector<unsigned char>& bytes, std::vector<unsigned char>& stream) {
  constexpr std::size_t MaxBlock = 65535;
  stream = {0x78, 0x01};
  std::size_t at = 0;
  // Runs at least once, so empty input still gets a last block, of length 0. 70000 bytes make
  // blocks of 65535 and 4465, only the second marked last.
  do {
    const std::size_t size = std::min(MaxBlock, bytes.size() - at);
    const bool last = at + size == bytes.size();
    const auto length = static_cast<std::uint16_t>(size);
    const auto complement = static_cast<std::uint16_t>(~length);
    // The length and its complement go low byte first, the Adler-32 at the end high byte first.
    stream.insert(stream.end(),
                  {static_cast<unsigned char>(last ? 1 : 0), static_cast<unsigned char>(length),
                   static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(complement),
                   static_cast<unsigned char>(complement >> 8)});
    stream.insert(stream.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                  bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
  } while (at < bytes.size());
  const std::uint32_t adler = Adler32(bytes);
  for (int shift = 24; shift >= 0; shift -= 8)
    stream.push_back(static_cast<unsigned char>(adler >> shift));
  return true;
}

}  // namespace kelvarin
