/*
 * Works out where the screen sits in a window and how the window fits the desktop. ScreenView
 * picks the view, and WindowToScreen and ScreenToWindow map through that rectangle, so both need
 * the view the picture is shown with. FitOnDisplays corrects a remembered window and falls back on
 * FirstWindowSize when it has no size.
 */
#include "hosts/common/window_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/surface.h"

namespace kelvarin {

ViewRect FitView(int w, int h) {
  ViewRect view;
  // Compares w / h with 4:3 by cross-multiplying. For 1920 x 1080, 921600 > 691200, so the height
  // decides: 1440 x 1080, with x at 240.
  if (w * LogicalHeight > h * LogicalWidth) {
    view.h = h;
    view.w = h * LogicalWidth / LogicalHeight;
  } else {
    view.w = w;
    view.h = w * LogicalHeight / LogicalWidth;
  }
  view.x = (w - view.w) / 2;
  view.y = (h - view.h) / 2;
  return view;
}

ScaleFactors IntegerFactors(int w, int h) {
  const double fourByThree = std::log(static_cast<double>(LogicalWidth) / LogicalHeight);
  ScaleFactors best;
  double bestDistance = 1e9;
  for (int fx = 1; fx * ScreenWidth <= w; ++fx)
    for (int fy = 1; fy * ScreenHeight <= h; ++fy) {
      // Logarithms make a picture too wide by some ratio count as far from 4:3 as one too narrow
      // by the same ratio.
      const double shape = std::log(static_cast<double>(fx * ScreenWidth) / (fy * ScreenHeight));
      const double distance = std::abs(shape - fourByThree);
      // The same distance again (up to rounding) is a larger picture.
      if (distance < bestDistance - 1e-9 || std::abs(distance - bestDistance) <= 1e-9) {
        best = {fx, fy};
        // A tie may be larger by a rounding error; keeping the smaller distance stops a row of
        // ties from drifting upwards.
        bestDistance = std::min(distance, bestDistance);
      }
    }
  return best;
}

ViewRect IntegerView(int w, int h) {
  const ScaleFactors factors = IntegerFactors(w, h);
  const int viewW = factors.x * ScreenWidth;
  const int viewH = factors.y * ScreenHeight;
  // Where not even 1 x 1 fits, the offset is negative and the view reaches past the output on both
  // sides.
  return {(w - viewW) / 2, (h - viewH) / 2, viewW, viewH};
}

ViewRect ScreenView(WindowScale scale, int w, int h) {
  return scale == WindowScale::Integer ? IntegerView(w, h) : FitView(w, h);
}

namespace {

// Window pixel x covers [x, x + 1); its centre decides the screen pixel.
int ToScreen(int origin, int extent, int screenSize, int x) {
  // Beside a view that starts at 100 and is 1280 wide, window pixel 99 gives -0.25, which floor
  // makes -1; the cast alone would make it 0, a pixel on the screen.
  return static_cast<int>(std::floor((x + 0.5 - origin) * screenSize / extent));
}

int ToWindow(int origin, int extent, int screenSize, int x) {
  return static_cast<int>(std::floor(origin + (x + 0.5) * extent / screenSize));
}

}  // namespace

ScreenPoint WindowToScreen(const ViewRect& view, int x, int y) {
  return {ToScreen(view.x, view.w, ScreenWidth, x), ToScreen(view.y, view.h, ScreenHeight, y)};
}

ScreenPoint ScreenToWindow(const ViewRect& view, int x, int y) {
  return {ToWindow(view.x, view.w, ScreenWidth, x), ToWindow(view.y, view.h, ScreenHeight, y)};
}

WindowSize FirstWindowSize(int usableW, int usableH) {
  if (usableW >= 2 * LogicalWidth && usableH >= 2 * LogicalHeight)
    return {2 * LogicalWidth, 2 * LogicalHeight};
  const ViewRect fit = FitView(usableW, usableH);
  return {fit.w, fit.h};
}

}  // namespace kelvarin

namespace kelvarin {

namespace {

// How far the point lies outside the area, squared; 0 inside it.
long long DistanceSquared(const DisplayArea& a, int x, int y) {
  // The last column inside is a.x + a.w - 1, so a point at a.x + a.w is already 1 away.
  const long long dx = x < a.x ? a.x - x : (x >= a.x + a.w ? x - (a.x + a.w - 1) : 0);
  const long long dy = y < a.y ? a.y - y : (y >= a.y + a.h ? y - (a.y + a.h - 1) : 0);
  return dx * dx + dy * dy;
}

}  // namespace

WindowStart FitOnDisplays(const WindowStart& start, const DisplayArea* areas, int count) {
  if (count <= 0 || start.fullscreen) return start;
  WindowStart fitted = start;
  const DisplayArea* nearest = &areas[0];
  if (start.placed) {
    for (int i = 1; i < count; ++i)
      if (DistanceSquared(areas[i], start.x, start.y) < DistanceSquared(*nearest, start.x, start.y))
        nearest = &areas[i];
  }
  const DisplayArea& a = *nearest;
  if (fitted.width > 0) {
    // On an area narrower than the smallest window the lower bound drops to the area's width,
    // because clamp needs its lower bound no higher than the upper.
    fitted.width = std::clamp(fitted.width, std::min(SmallestWindowWidth, a.w), a.w);
    fitted.height = std::clamp(fitted.height, std::min(SmallestWindowHeight, a.h), a.h);
  }
  if (fitted.placed) {
    const WindowSize size =
        fitted.width > 0 ? WindowSize{fitted.width, fitted.height} : FirstWindowSize(a.w, a.h);
    // The size fits the area by now, clamped above or chosen by FirstWindowSize, so this upper
    // bound is not below a.x.
    fitted.x = std::clamp(fitted.x, a.x, a.x + a.w - size.w);
    fitted.y = std::clamp(fitted.y, a.y, a.y + a.h - size.h);
  }
  return fitted;
}

}  // namespace kelvarin
