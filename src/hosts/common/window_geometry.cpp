#include "hosts/common/window_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/surface.h"

namespace kelvarin {

ViewRect FitView(int w, int h) {
  ViewRect view;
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

ViewRect IntegerView(int w, int h) {
  const int factor = std::max(1, std::min(w / ScreenWidth, h / ScreenHeight));
  const int viewW = factor * ScreenWidth;
  const int viewH = factor * ScreenHeight;
  return {(w - viewW) / 2, (h - viewH) / 2, viewW, viewH};
}

ViewRect ScreenView(WindowScale scale, int w, int h) {
  return scale == WindowScale::Integer ? IntegerView(w, h) : FitView(w, h);
}

namespace {

// Window pixel x covers [x, x + 1); its centre decides the screen pixel.
int ToScreen(int origin, int extent, int screenSize, int x) {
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
