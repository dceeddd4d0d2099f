// PRINTFNT: draws one text in a font of a FontStore on the direct page, with
// magnification, four directions, underline, spreading and the ESC "|"
// colour swap and ESC "\" font swap.
#pragma once

#include <string_view>

#include "text/GETFONT.h"

namespace kelvarin {

struct Surface;

// scale, underline and direction are the caller's variables: scale 0 becomes
// 1, and spreading (underline below -1) sets underline and direction to 0.
// x and y are the reference point and are left as they were.
void PrintFnt(Surface& surface, const FontStore& store, std::string_view text, int x, int y,
              int colour, int font, int& scale, int& underline, int& direction);

// The common call, with the three style values given as values.
inline void PrintText(Surface& surface, const FontStore& store, std::string_view text, int x, int y,
                      int colour, int font, int scale = 1, int underline = 0, int direction = 0) {
  PrintFnt(surface, store, text, x, y, colour, font, scale, underline, direction);
}

}  // namespace kelvarin
