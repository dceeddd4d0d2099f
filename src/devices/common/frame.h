// What the monitor shows, as the hosts present and save it: the displayed
// page through the palette, with the mouse cursor drawn on top while it is
// visible. The cursor is drawn into this frame only, never into the pages.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/input.h"
#include "platform/surface.h"

namespace kelvarin {

// ScreenWidth x ScreenHeight pixels, 0xRRGGBB, rows top to bottom.
using Frame = std::vector<std::uint32_t>;

// Fills frame (resized when needed) with what the monitor shows; black while
// the text mode shows the character screen instead of the pages.
void RenderFrame(const Surface& surface, const MouseDriver& mouse, Frame& frame);

}  // namespace kelvarin
