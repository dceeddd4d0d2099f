#include "pcx_writer.h"

#include <fstream>
#include <stdexcept>

#include "platform/surface.h"

namespace kelvarin::art {

namespace {

constexpr int HeaderSize = 128;
constexpr int Planes = 4;
constexpr int LongestRun = 63;

void PutWord(std::vector<std::uint8_t>& out, int at, int value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// One EGA colour 0..63 as red, green and blue bytes: the low three bits at
// two thirds, the high three at one third.
void PutEgaColour(std::vector<std::uint8_t>& out, int at, int ega) {
  const int shifts[3] = {2, 1, 0};  // red, green, blue
  for (int i = 0; i < 3; ++i)
    out[at + i] = static_cast<std::uint8_t>(((ega >> shifts[i]) & 1) * 0xAA +
                                            ((ega >> (shifts[i] + 3)) & 1) * 0x55);
}

std::vector<std::uint8_t> Header(const Canvas& picture, int bytesPerLine) {
  std::vector<std::uint8_t> header(HeaderSize, 0);
  header[0] = 10;  // manufacturer
  header[1] = 5;   // version
  header[2] = 1;   // run-length encoding
  header[3] = 1;   // bits per pixel and plane
  PutWord(header, 8, picture.width - 1);
  PutWord(header, 10, picture.height - 1);
  PutWord(header, 12, picture.width);
  PutWord(header, 14, picture.height);
  for (int i = 0; i < 16; ++i) PutEgaColour(header, 16 + 3 * i, DefaultPalette[i]);
  header[65] = Planes;
  PutWord(header, 66, bytesPerLine);
  PutWord(header, 68, 1);  // a colour picture
  return header;
}

// The scan line's planes one after the other, eight pixels a byte.
std::vector<std::uint8_t> ScanLine(const Canvas& picture, int y, int bytesPerLine) {
  std::vector<std::uint8_t> line(Planes * bytesPerLine, 0);
  for (int plane = 0; plane < Planes; ++plane)
    for (int x = 0; x < picture.width; ++x)
      if ((picture.At(x, y) >> plane) & 1) line[plane * bytesPerLine + x / 8] |= 0x80 >> (x % 8);
  return line;
}

void AppendRuns(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t run = 1;
    while (i + run < bytes.size() && run < LongestRun && bytes[i + run] == bytes[i]) ++run;
    // A byte with both top bits set would read as a count, so it always goes
    // out as a run, even a run of one.
    if (run > 1 || bytes[i] >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | run));
    out.push_back(bytes[i]);
    i += run;
  }
}

}  // namespace

std::vector<std::uint8_t> EncodePcx(const Canvas& picture) {
  const int bytesPerLine = (picture.width + 15) / 16 * 2;  // an even number, as the format wants
  std::vector<std::uint8_t> out = Header(picture, bytesPerLine);
  for (int y = 0; y < picture.height; ++y) AppendRuns(ScanLine(picture, y, bytesPerLine), out);
  return out;
}

void WritePcx(const std::filesystem::path& file, const Canvas& picture) {
  const std::vector<std::uint8_t> bytes = EncodePcx(picture);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}

}  // namespace kelvarin::art
