// Where the 640 x 350 screen sits in the window: shown at 4:3 or at a whole
// number of pixels a screen pixel, centred with black bars, and the mapping of pointer positions
// between window and screen.
#pragma once

#include "hosts/common/window_start.h"

namespace kelvarin {

// The screen's shape on a 4:3 monitor: 640 x 480 logical pixels.
constexpr int LogicalWidth = 640;
constexpr int LogicalHeight = 480;

struct ViewRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

struct WindowSize {
  int w = 0;
  int h = 0;
};

// The largest 4:3 rectangle centred in an output of w x h.
ViewRect FitView(int w, int h);

// The screen at the largest whole number of output pixels a screen pixel,
// both ways alike (at least one), centred in an output of w x h.
ViewRect IntegerView(int w, int h);
// Where the screen sits in an output of w x h when it is scaled so.
ViewRect ScreenView(WindowScale scale, int w, int h);

// The screen pixel under window position (x, y); outside the view it lies
// off the screen (the mouse driver holds it inside its limits).
ScreenPoint WindowToScreen(const ViewRect& view, int x, int y);
// The window position at the centre of screen pixel (x, y).
ScreenPoint ScreenToWindow(const ViewRect& view, int x, int y);

// The window's first size on a desktop of usable w x h: twice the logical
// size, or the largest 4:3 size that fits.
WindowSize FirstWindowSize(int usableW, int usableH);

}  // namespace kelvarin
