/*
 * Decodes a PNG held in memory in two stages. ReadChunks walks the chunks, checks each CRC and
 * gathers the header and the compressed data; ReadPng then checks the format, unpacks the data in
 * one go and packs each three bytes into one pixel. Anything outside the narrow format it accepts
 * ends in false.
 */
#include "support/png_reader.h"

#include <zlib.h>

#include <cstring>

namespace kelvarin::testing {

namespace {

// The caller makes sure that four bytes are there. The cast keeps bytes from 0x80 up from being
// sign-extended where char is signed.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = at; i < at + 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

// The IHDR fields and the joined IDAT data; false on a broken chunk.
bool ReadChunks(const std::string& bytes, std::string& header, std::string& data) {
  constexpr char Signature[] = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 8 || bytes.compare(0, 8, Signature, 8) != 0) return false;
  bool ended = false;
  for (std::size_t at = 8; !ended;) {
    // A chunk has 12 bytes besides its body: length, type and CRC, four each. This test also keeps
    // the subtraction below from wrapping.
    if (at + 12 > bytes.size()) return false;
    const std::uint32_t length = BigEndian(bytes, at);
    if (length > bytes.size() - at - 12) return false;
    const std::string type = bytes.substr(at + 4, 4);
    const std::string body = bytes.substr(at + 8, length);
    const auto* typed = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
    // The CRC covers the type and the body but not the length field, hence length + 4.
    if (crc32(0L, typed, length + 4) != BigEndian(bytes, at + 8 + length)) return false;
    if (type == "IHDR") header = body;
    // The compressed stream may be split over several IDAT chunks, so the bodies are joined in
    // file order.
    if (type == "IDAT") data += body;
    ended = type == "IEND";
    at += 12 + length;
  }
  return header.size() == 13;
}

}  // namespace

bool ReadPng(const std::string& bytes, RgbImage& image) {
  std::string header, data;
  if (!ReadChunks(bytes, header, data)) return false;
  const int width = static_cast<int>(BigEndian(header, 0));
  const int height = static_cast<int>(BigEndian(header, 4));
  if (width <= 0 || height <= 0 ||
      header.compare(8, 5, std::string("\x08\x02\x00\x00\x00", 5)) != 0)
    return false;
  // Each row starts with a filter byte: a width of 2 makes 7 bytes.
  const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(width);
  // The spare byte lets a stream that unpacks to one byte too many show up as a wrong size.
  std::vector<Bytef> raw(rowBytes * height + 1);
  uLongf rawSize = raw.size();
  if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(data.data()), data.size()) !=
          Z_OK ||
      rawSize != rowBytes * height)
    return false;
  image = {width, height, {}};
  for (int y = 0; y < height; ++y) {
    const Bytef* row = raw.data() + y * rowBytes;
    // Only unfiltered rows are taken, as their bytes are the colours themselves.
    if (row[0] != 0) return false;
    for (int x = 0; x < width; ++x)
      image.pixels.push_back(std::uint32_t{row[1 + 3 * x]} << 16 |
                             std::uint32_t{row[2 + 3 * x]} << 8 | row[3 + 3 * x]);
  }
  return true;
}

}  // namespace kelvarin::testing
