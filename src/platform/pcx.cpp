// The PCX loader: the run-length encoded scan lines of a picture, plane by
// plane, straight onto the direct page at any pixel position.
#include "platform/pcx.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/files.h"
#include "platform/surface.h"

namespace kelvarin {

namespace {

constexpr std::size_t HeaderSize = 128;
constexpr int Manufacturer = 10;
constexpr int PlaneCount = 4;

// The largest picture file the loader takes: a four-plane picture the size
// of the whole page (80 bytes a plane, 350 lines) in the worst run-length
// encoding (two bytes for each), its header and a 256-colour palette after
// it, with room to spare. The game's pictures are a tenth of that; a longer
// file is no picture of the game's and is refused as one that is no PCX.
constexpr std::size_t MaxPictureBytes = 256 * 1024;
constexpr int NotAPicture = -2;

// Where the next decoded byte goes: row, column, and the planes it is
// written into (one bit a plane).
struct WritePosition {
  int x = 0;  // the column of each scan line's first byte
  int row = 0;
  int column = 0;
  int plane = 0;  // the plane of a four-plane picture
  int planeMask = 1;
  int byteInPlane = 0;
};

constexpr std::uint64_t OneInEachByte = 0x0101010101010101;

// Each byte value spread over eight pixels as they lie in memory: pixel i
// (bit 7 - i of the byte) is 1 when its bit is set, else 0.
constexpr std::array<std::uint64_t, 256> SpreadBits = [] {
  std::array<std::uint64_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte)
    for (int i = 0; i < 8; ++i) {
      const int shift = std::endian::native == std::endian::little ? 8 * i : 8 * (7 - i);
      if ((byte >> (7 - i)) & 1) table[byte] |= std::uint64_t{1} << shift;
    }
  return table;
}();

// Puts count bytes of one value side by side from the write position on,
// within one scan line's plane: each byte's 8 pixels (bit 7 leftmost) into
// the masked planes, all eight at once where they lie on the page, else the
// ones that do.
void PlaceRun(Page& page, const WritePosition& at, int byte, int count) {
  if (at.row < 0 || at.row >= ScreenHeight) return;
  std::uint8_t* const row = page.data() + at.row * ScreenWidth;
  const std::uint64_t planes = OneInEachByte * static_cast<std::uint64_t>(at.planeMask);
  const std::uint64_t bits = SpreadBits[byte] * static_cast<std::uint64_t>(at.planeMask);
  for (int n = 0, column = at.column; n < count; ++n, column += 8) {
    if (column >= 0 && column <= ScreenWidth - 8) {
      std::uint64_t pixels;
      std::memcpy(&pixels, row + column, sizeof pixels);
      pixels = (pixels & ~planes) | bits;
      std::memcpy(row + column, &pixels, sizeof pixels);
      continue;
    }
    for (int i = 0; i < 8; ++i) {
      const int x = column + i;
      if (x < 0 || x >= ScreenWidth) continue;
      std::uint8_t& pixel = row[x];
      const int bit = ((byte >> (7 - i)) & 1) != 0 ? at.planeMask : 0;
      pixel = static_cast<std::uint8_t>((pixel & ~at.planeMask) | bit);
    }
  }
}

// After count bytes of a plane of a scan line, the last of which may end
// it: after the end, the next plane of a four-plane picture, or the next
// row. A picture of any other plane count writes each scan line into all
// four planes, except its first, which goes into plane 0 only.
void AdvanceBytes(WritePosition& at, int count, int planes, int bytesPerLine) {
  at.column += 8 * count;
  at.byteInPlane += count;
  if (at.byteInPlane != bytesPerLine) return;
  at.byteInPlane = 0;
  at.column = at.x;
  if (planes == PlaneCount) {
    at.plane = (at.plane + 1) % PlaneCount;
    at.planeMask = 1 << at.plane;
    if (at.plane == 0) ++at.row;
  } else {
    at.planeMask = (1 << PlaneCount) - 1;
    ++at.row;
  }
}

}  // namespace

void DecodePcx(Surface& surface, std::span<const std::uint8_t> bytes, int x, int y, int& error) {
  if (bytes.empty()) return;
  if (bytes[0] != Manufacturer) {
    error = NotAPicture;
    return;
  }
  error = 0;
  std::uint8_t header[HeaderSize] = {};
  std::copy_n(bytes.begin(), std::min(bytes.size(), HeaderSize), header);
  const int planes = header[65];
  const int bytesPerLine = header[66] | header[67] << 8;

  Page& page = DirectPage(surface);
  WritePosition at;
  at.x = x;
  at.column = x;
  at.row = y;
  for (std::size_t next = HeaderSize; next < bytes.size();) {
    int byte = bytes[next++];
    int count = 1;
    if ((byte & 0xC0) == 0xC0) {
      count = byte & 0x3F;
      if (next == bytes.size()) break;
      byte = bytes[next++];
    }
    while (count > 0) {
      // As many of the run's bytes as the scan line's plane has room for
      // (all of them where its length never comes round, a length of 0).
      const int room = bytesPerLine - at.byteInPlane;
      const int part = room > 0 ? std::min(count, room) : count;
      PlaceRun(page, at, byte, part);
      AdvanceBytes(at, part, planes, bytesPerLine);
      count -= part;
    }
  }
  ++surface.revision;
}

void LoadPcx(Surface& surface, const std::string& name, int x, int y, int& error) {
  std::string bytes;
  const int read = ReadFileWithin(name, MaxPictureBytes, bytes);
  if (read == EFBIG) {
    error = NotAPicture;
    return;
  }
  if (read != 0) {
    error = read;
    return;
  }
  DecodePcx(surface, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, x, y,
            error);
}

int FileExists(const std::string& name) {
  if (name.empty()) return 0;
  std::string bytes;
  const int read = ReadFileWithin(name, 0, bytes);
  return read == 0 || read == EFBIG ? -1 : 0;
}

}  // namespace kelvarin
