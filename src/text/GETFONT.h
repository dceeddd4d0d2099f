// GETFONT: reads a .JFT font file into a FontStore and hands back its number.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/disk.h"

namespace kelvarin {

// One array of 16-bit words: element 0 is 0, element 1 the number of fonts
// loaded, elements 2..10 the directory of font bases, then the fonts' words.
// An empty store has exactly the elements 0 and 1.
using FontStore = std::vector<std::int16_t>;

inline FontStore EmptyFontStore() { return FontStore(2, 0); }

// The file a font name opens: the stem before the first ".", without
// trailing blanks, in upper case, with ".JFT".
std::string FontFileName(const std::string& name);

// The font file is looked up on disk (the current folder unless given).
void GetFont(FontStore& store, const std::string& name, int& fontNumber, int& error,
             const Disk& disk = {});
// The same for a font file's bytes in memory, which GetFont reads whole.
void GetFontFromBytes(FontStore& store, std::span<const std::uint8_t> bytes, int& fontNumber,
                      int& error);

}  // namespace kelvarin
