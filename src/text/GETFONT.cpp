// GETFONT: a .JFT file is read whole into the store, after the fonts already
// there; the directory (elements 2..10) keeps each font's base.
#include "text/GETFONT.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "platform/files.h"
#include "platform/strings.h"

namespace kelvarin {

namespace {

constexpr int MaxUpperBound = 32767;
constexpr int FirstBase = 10;      // the first font's words begin at element 11
constexpr int LastFontNumber = 9;  // the directory ends at element 10

constexpr int StoreFull = 1;
constexpr int BadSignature = 4;
constexpr int ShortRead = -1;
constexpr int PathNotFound = 3;

// The system's error numbers as the game reports them (the DOS numbering).
struct ErrorNumber {
  int system;
  int game;
};
constexpr std::array<ErrorNumber, 10> ErrorNumbers = {{
    {ENOENT, 2},
    {ENOTDIR, 3},
    {ENAMETOOLONG, 3},
    {EMFILE, 4},
    {ENFILE, 4},
    {EACCES, 5},
    {EPERM, 5},
    {EISDIR, 5},
    {ENODEV, 5},  // a device, a FIFO or a socket: no file to read
    {EROFS, 5},
}};
// Anything else is a device error, reported as 19 + the device's error number
// (12, general failure).
constexpr int GeneralFailure = 19 + 12;

int GameErrorNumber(int systemError) {
  for (const ErrorNumber& e : ErrorNumbers)
    if (e.system == systemError) return e.game;
  return GeneralFailure;
}

int UpperBound(const FontStore& store) { return static_cast<int>(store.size()) - 1; }

bool IsEmptyStore(const FontStore& store) { return store.size() <= 2; }

// A font file read whole: its size, the bytes read, and 0 or the
// short-read code.
struct FontRead {
  int size = 0;
  std::vector<unsigned char> bytes;
  int error = 0;
};

// The longest font file a store can take: the first load makes the upper
// bound the file's size plus 10. A longer file could never be loaded; it is
// refused as a full store, unread.
constexpr std::size_t MaxFontBytes = MaxUpperBound - FirstBase;

// Opens and reads the file; false, with the error code, when it cannot be
// opened or read, is no regular file (a folder, a device, a FIFO), or is
// longer than any store takes.
bool ReadFontFile(const std::string& name, const Disk& disk, FontRead& read, int& error) {
  const std::string fileName = FontFileName(name);
  if (fileName == ".JFT") {
    error = PathNotFound;
    return false;
  }
  std::string bytes;
  const int status = ReadFileWithin(PathOnDisk(disk, fileName), MaxFontBytes, bytes);
  if (status != 0) {
    error = status == EFBIG ? StoreFull : GameErrorNumber(status);
    return false;
  }
  read.size = static_cast<int>(bytes.size());
  read.bytes.assign(bytes.begin(), bytes.end());
  return true;
}

// Puts the bytes read into the store from element `first` on, two bytes a
// word, low byte first; an odd last byte fills the low byte of its word.
// Gives 0, the short-read code, or the system's error of the read.
int ReadIntoStore(const FontRead& read, FontStore& store, int first) {
  for (std::size_t i = 0; i < read.bytes.size(); ++i) {
    const long element = first + static_cast<long>(i / 2);
    if (element < 0 || element >= static_cast<long>(store.size())) return ShortRead;
    auto word = static_cast<std::uint16_t>(store[static_cast<std::size_t>(element)]);
    word = i % 2 == 0 ? static_cast<std::uint16_t>((word & 0xFF00) | read.bytes[i])
                      : static_cast<std::uint16_t>((word & 0x00FF) | (read.bytes[i] << 8));
    store[static_cast<std::size_t>(element)] = static_cast<std::int16_t>(word);
  }
  return read.error;
}

// After the read: a signature word (header word 2) other than 255 or 254 is
// code 4 whatever the read gave.
int CheckFont(const FontStore& store, int base, int readError) {
  const long signatureElement = base + 3L;
  const int signature = signatureElement < static_cast<long>(store.size())
                            ? store[static_cast<std::size_t>(signatureElement)]
                            : 0;
  if (signature != 255 && signature != 254) return BadSignature;
  return readError;
}

void LoadIntoEmptyStore(FontStore& store, const FontRead& font, int& fontNumber, int& error) {
  if (font.size + FirstBase > MaxUpperBound) {
    error = StoreFull;
    return;
  }
  store.assign(static_cast<std::size_t>(font.size + FirstBase + 1), 0);
  store[1] = 1;
  store[2] = FirstBase;
  store[3] = static_cast<std::int16_t>(FirstBase + font.size / 2);
  error = CheckFont(store, FirstBase, ReadIntoStore(font, store, FirstBase + 1));
  if (error == 0) fontNumber = 2;
}

void LoadIntoFilledStore(FontStore& store, const FontRead& font, int& fontNumber, int& error) {
  const int k = store[1] + 2;
  if (UpperBound(store) + font.size > MaxUpperBound || k < 2 || k > LastFontNumber ||
      store.size() <= static_cast<std::size_t>(k + 1)) {
    error = StoreFull;
    return;
  }
  store.resize(store.size() + static_cast<std::size_t>(font.size), 0);
  fontNumber = k;
  const int base = store[static_cast<std::size_t>(k)];
  store[static_cast<std::size_t>(k + 1)] = static_cast<std::int16_t>(base + font.size / 2);
  error = CheckFont(store, base, ReadIntoStore(font, store, base + 1));
  if (error == 0) store[1] = static_cast<std::int16_t>(k - 1);
}

void LoadFont(FontStore& store, const FontRead& font, int& fontNumber, int& error) {
  if (IsEmptyStore(store))
    LoadIntoEmptyStore(store, font, fontNumber, error);
  else
    LoadIntoFilledStore(store, font, fontNumber, error);
}

}  // namespace

std::string FontFileName(const std::string& name) {
  std::string stem = name;
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) {
    stem = name.substr(0, dot);
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  }
  UpperCase(stem);
  return stem + ".JFT";
}

void GetFont(FontStore& store, const std::string& name, int& fontNumber, int& error,
             const Disk& disk) {
  fontNumber = 0;
  FontRead font;
  if (ReadFontFile(name, disk, font, error)) LoadFont(store, font, fontNumber, error);
}

void GetFontFromBytes(FontStore& store, std::span<const std::uint8_t> bytes, int& fontNumber,
                      int& error) {
  fontNumber = 0;
  FontRead font;
  const std::size_t kept = std::min<std::size_t>(bytes.size(), MaxUpperBound + 1);
  font.size = static_cast<int>(kept);
  font.bytes.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kept));
  LoadFont(store, font, fontNumber, error);
}

}  // namespace kelvarin
