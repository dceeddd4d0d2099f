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

// A rectangle of frame pixels; empty when w or h is 0.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

bool IsEmpty(const PixelRect& r);
// The smallest rectangle holding both.
PixelRect Union(const PixelRect& a, const PixelRect& b);

// Renders only the pixels of area into a frame rendered before.
void RenderFrameArea(const Surface& surface, const MouseDriver& mouse, const PixelRect& area,
                     Frame& frame);

// What the monitor showed when the window last presented it, to tell what
// the player would see change: the shown page's pixels, the palette, the
// mode, and the cursor's place while it is drawn.
struct ShownPicture {
  bool valid = false;
  std::uint64_t surfaceRevision = 0;
  Page page{};
  Palette palette{};
  bool graphicsMode = false;
  bool cursorShown = false;
  int cursorX = 0, cursorY = 0;
};

// False when nothing the player sees can have changed since shown was taken.
bool MayHaveChanged(const ShownPicture& shown, const Surface& surface, const MouseDriver& mouse);
// The part of the frame that differs from what was shown (empty when the
// player would see no change), taking the surface and cursor as shown.
PixelRect TakeChanges(ShownPicture& shown, const Surface& surface, const MouseDriver& mouse);

}  // namespace kelvarin
