// GETFONT: a .JFT file is read whole into the store, after the fonts already
// there; the directory (elements 2..10) keeps each font's base.
#include "text/GETFONT.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/strings.h"

namespace kelvarin {

namespace {

constexpr int MaxUpperBound = 32767;
constexpr int FirstBase = 10;      // the first font's words begin at element 11
constexpr int LastFontNumber = 9;  // the directory ends at element 10
constexpr int SlotBytes = 34;      // 17 words: the header, and each glyph

constexpr int StoreFull = 1;
constexpr int BadSignature = 4;
constexpr int ShortRead = -1;
constexpr int PathNotFound = 3;

// The system's error numbers as the game reports them (the DOS numbering).
struct ErrorNumber {
  int system;
  int game;
};
constexpr std::array<ErrorNumber, 9> ErrorNumbers = {{
    {ENOENT, 2},
    {ENOTDIR, 3},
    {ENAMETOOLONG, 3},
    {EMFILE, 4},
    {ENFILE, 4},
    {EACCES, 5},
    {EPERM, 5},
    {EISDIR, 5},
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

struct FontFile {
  std::FILE* file = nullptr;
  int size = 0;
  int error = 0;
};

FontFile OpenFontFile(const std::string& name, const Disk& disk) {
  FontFile font;
  const std::string fileName = FontFileName(name);
  if (fileName == ".JFT") {
    font.error = PathNotFound;
    return font;
  }
  font.file = std::fopen(PathOnDisk(disk, fileName).c_str(), "rb");
  if (font.file == nullptr) {
    font.error = GameErrorNumber(errno);
    return font;
  }
  // A folder opens, but cannot be read.
  const bool unreadable = std::fgetc(font.file) == EOF && std::ferror(font.file) != 0;
  long size = -1;
  if (!unreadable && std::fseek(font.file, 0, SEEK_END) == 0) size = std::ftell(font.file);
  if (size < 0 || std::fseek(font.file, 0, SEEK_SET) != 0) {
    font.error = GameErrorNumber(errno);
    std::fclose(font.file);
    font.file = nullptr;
    return font;
  }
  // A size the store could never take is told apart by the caller through
  // the upper bound; keep it from overflowing on the way.
  font.size = size > MaxUpperBound + 1 ? MaxUpperBound + 1 : static_cast<int>(size);
  return font;
}

// Reads the whole file into the store from element `first` on, two bytes a
// word, low byte first; an odd last byte fills the low byte of its word.
// Gives 0, the short-read code, or the system's error of the read.
int ReadIntoStore(FontFile& font, FontStore& store, int first) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(font.size));
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), font.file);
  const bool failed = std::ferror(font.file) != 0;
  const int systemError = errno;
  std::fclose(font.file);
  font.file = nullptr;
  for (std::size_t i = 0; i < got; ++i) {
    const long element = first + static_cast<long>(i / 2);
    if (element < 0 || element >= static_cast<long>(store.size())) return ShortRead;
    auto word = static_cast<std::uint16_t>(store[static_cast<std::size_t>(element)]);
    word = i % 2 == 0 ? static_cast<std::uint16_t>((word & 0xFF00) | bytes[i])
                      : static_cast<std::uint16_t>((word & 0x00FF) | (bytes[i] << 8));
    store[static_cast<std::size_t>(element)] = static_cast<std::int16_t>(word);
  }
  if (failed) return GameErrorNumber(systemError);
  if (got < bytes.size()) return ShortRead;
  return 0;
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

void LoadIntoEmptyStore(FontStore& store, FontFile& font, int& fontNumber, int& error) {
  if (font.size + FirstBase > MaxUpperBound) {
    std::fclose(font.file);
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

void LoadIntoFilledStore(FontStore& store, FontFile& font, int& fontNumber, int& error) {
  const int k = store[1] + 2;
  if (UpperBound(store) + font.size > MaxUpperBound || k < 2 || k > LastFontNumber ||
      store.size() <= static_cast<std::size_t>(k + 1)) {
    std::fclose(font.file);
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

void GetFont(FontStore& store, const std::string& name, int& fontNumber, int& error, const Disk& disk) {
  fontNumber = 0;
  FontFile font = OpenFontFile(name, disk);
  if (font.file == nullptr) {
    error = font.error;
    return;
  }
  if (IsEmptyStore(store))
    LoadIntoEmptyStore(store, font, fontNumber, error);
  else
    LoadIntoFilledStore(store, font, fontNumber, error);
}

}  // namespace kelvarin
