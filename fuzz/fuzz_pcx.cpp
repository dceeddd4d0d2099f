// Any bytes as a picture file: DecodePcx, which LoadPcx hands the file's
// bytes to, draws what it decodes onto the page and never writes or reads
// outside it.
#include <cstdint>
#include <span>

#include "platform/pcx.h"
#include "platform/surface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvarin;
  static Surface surface;
  // The position comes from the input too, so pictures are placed anywhere.
  const int x = size > 0 ? data[0] * 3 : 0;
  const int y = size > 1 ? data[1] : 0;
  SetDirectPage(surface, size > 2 && data[2] % 2 ? Page1Offset : Page0Offset);
  int error = 0;
  DecodePcx(surface, std::span(data, size), x, y, error);
  return 0;
}
