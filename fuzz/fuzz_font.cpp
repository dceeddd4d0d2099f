// Any bytes as a font file: GetFontFromBytes, which GetFont hands the
// file's bytes to, either loads it or reports an error code, and PrintFnt
// then draws a text in it, in every direction and with the escapes, without
// reading outside the store or drawing off the page.
#include <cstdint>
#include <span>
#include <string>

#include "platform/program_end.h"
#include "platform/surface.h"
#include "text/GETFONT.h"
#include "text/PRINTFNT.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvarin;
  static Surface surface;
  FontStore store = EmptyFontStore();
  int font = 0, error = 0;
  GetFontFromBytes(store, std::span(data, size), font, error);
  int second = 0;
  error = 0;
  GetFontFromBytes(store, std::span(data, size), second, error);
  const std::string text = std::string("Kelvarin \x1b|7\x1b| \x1b\\x\x01\xff") + char(127);
  const int style = size > 2 ? data[2] : 0;
  for (int direction = 0; direction < 4; ++direction) {
    int scale = 1 + style % 3;
    int underline = (style / 3) % 3 - 1 - (style / 9) % 4;  // -4..1: spreading too
    int dir = direction;
    try {
      PrintFnt(surface, store, text, 320, 175, 239, font + 16 * second, scale, underline, dir);
    } catch (const ProgramEnd&) {
      // A font type the renderer has no rule for stops the program: an
      // answer, not a fault.
    }
  }
  return 0;
}
