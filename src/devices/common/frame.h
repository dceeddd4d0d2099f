// What the monitor shows, as the hosts present and save it: the displayed
// page through the palette, with the mouse cursor drawn on top while it is
// visible. The cursor is drawn into this frame only, never into the pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/surface.h"

namespace kelvarin {

// ScreenWidth x ScreenHeight pixels, 0xRRGGBB, rows top to bottom.
using Frame = std::vector<std::uint32_t>;

// Fills frame (resized when needed) with what the monitor shows; black while
// the text mode shows the character screen instead of the pages.
void RenderFrame(const Surface& surface, const MouseDriver& mouse, Frame& frame);

// RGB pixels as the bytes of a PNG file; false when they cannot be encoded.
bool EncodePng(const std::uint32_t* pixels, int width, int height, std::vector<unsigned char>& png);
// Writes RGB pixels as a PNG file; false when the file cannot be written.
bool WritePng(const std::string& path, const std::uint32_t* pixels, int width, int height);

}  // namespace kelvarin
