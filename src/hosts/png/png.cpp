/*
 * Turns 0xRRGGBB pixels into a PNG in memory and, through WritePng, into a file. EncodePng
 * flattens the pixels into rows, has ZlibStream pack them and wraps the result in chunks. The
 * signature, IHDR, IDAT and IEND must come in that order.
 */
#include "hosts/png/png.h"

#include <cstdio>
#include <vector>

#include "hosts/png/deflate.h"

namespace kelvarin {

namespace {

void PutBigEndian(std::vector<unsigned char>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<unsigned char>(value >> shift));
}

// One PNG chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::vector<unsigned char>& out, const char (&type)[5],
              const std::vector<unsigned char>& data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC leaves out the length, so it starts at typeAt; it is computed before its own four
  // bytes are appended.
  PutBigEndian(out, Crc32(out.data() + typeAt, out.size() - typeAt));
}

// The rows, each led by filter type 0 (none), three bytes a pixel.
std::vector<unsigned char> RawRows(const std::uint32_t* pixels, int width, int height) {
  std::vector<unsigned char> raw;
  // 640 x 480 pixels take 480 * (1 + 1920) = 922080 bytes, reserved at once so that no push
  // reallocates.
  raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = pixels[static_cast<std::size_t>(y) * width + x];
      raw.push_back(static_cast<unsigned char>(rgb >> 16));
      raw.push_back(static_cast<unsigned char>(rgb >> 8));
      raw.push_back(static_cast<unsigned char>(rgb));
    }
  }
  return raw;
}

}  // namespace

bool EncodePng(const std::uint32_t* pixels, int width, int height,
               std::vector<unsigned char>& png) {
  const std::vector<unsigned char> raw = RawRows(pixels, width, height);
  std::vector<unsigned char> packed;
  if (!ZlibStream(raw, packed)) return false;

  std::vector<unsigned char> header;
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header, static_cast<std::uint32_t>(height));
  // 8 bits a sample, colour type 2 (RGB), deflate, no filter set, no interlace.
  header.insert(header.end(), {8, 2, 0, 0, 0});

  // Assigned only once the rows are packed, so a failure there leaves the caller's png as it was.
  png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return true;
}

bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height) {
  if (!pixels || width <= 0 || height <= 0) return false;
  std::vector<unsigned char> png;
  if (!EncodePng(pixels, width, height, png)) return false;
  // Opened only after encoding, so a failed encode does not truncate an existing file.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // fclose runs first, so a short write still closes the file; its result counts because buffered
  // bytes may fail to reach the file only then.
  return std::fclose(file) == 0 && written;
}

}  // namespace kelvarin
