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

// Whole numbers of output pixels a screen pixel, across and down.
struct ScaleFactors {
  int x = 1;
  int y = 1;
};

// The factors whose picture comes closest to 4:3 among those that fit an
// output of w x h (the larger picture where two come as close): 2 x 3 for
// 1280 x 1050, 3 x 4 for 1920 x 1400; the same both ways where that is
// closest, as when nothing taller fits; 1 x 1 when nothing fits.
ScaleFactors IntegerFactors(int w, int h);
// The screen at those factors, centred in an output of w x h.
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

// The smallest window in which the game is legible.
constexpr int SmallestWindowWidth = 640;
constexpr int SmallestWindowHeight = 480;

// A display's usable area (without its panels), in desktop coordinates.
struct DisplayArea {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// The remembered window made to fit the desktop: no larger than the usable
// area of the display nearest to its place (its top-left corner) (or of the first display, when
// it has no place), no smaller than the smallest legible window where the
// area allows, and, when it has a place, wholly on that area. Full screen
// and a missing size stay as they are.
WindowStart FitOnDisplays(const WindowStart& start, const DisplayArea* areas, int count);

}  // namespace kelvarin
