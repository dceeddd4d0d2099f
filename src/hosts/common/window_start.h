// How the window opens, and how it stands when the game ends: the host's
// settings remember it from one run to the next.
#pragma once

namespace kelvarin {

// How the screen fills the window: sharp at 4:3, or every screen pixel the
// same whole-number square with black borders around.
enum class WindowScale { Sharp, Integer };

struct WindowStart {
  bool fullscreen = false;
  int width = 0;  // 0: twice the logical size, or the largest that fits
  int height = 0;
  bool placed = false;  // false: centred on the display
  int x = 0;
  int y = 0;
};

}  // namespace kelvarin
