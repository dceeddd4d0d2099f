#include "hosts/sdl/sdl_window.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <vector>

#if KELVARIN_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include "hosts/sdl/window_icon.h"
#include "platform/surface.h"

namespace kelvarin {

namespace {

constexpr Uint32 FramePixelFormat = SDL_PIXELFORMAT_RGB888;  // 0x00RRGGBB, as a Frame holds it

// The usable areas of the displays, the first display's first.
std::vector<DisplayArea> UsableAreas() {
  std::vector<DisplayArea> areas;
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0)
      areas.push_back({usable.x, usable.y, usable.w, usable.h});
  }
  if (areas.empty()) areas.push_back({0, 0, 2 * LogicalWidth, 2 * LogicalHeight});
  return areas;
}

// The window as the settings remember it, made to fit the displays there
// are now: a place on a display that has gone since, or a size larger than
// the screen, would put the window out of sight.
WindowStart FittedStart(const WindowStart& start) {
  const std::vector<DisplayArea> areas = UsableAreas();
  WindowStart fitted = FitOnDisplays(start, areas.data(), static_cast<int>(areas.size()));
  if (fitted.width == 0) {
    const WindowSize size = FirstWindowSize(areas[0].w, areas[0].h);
    fitted.width = size.w;
    fitted.height = size.h;
  }
  return fitted;
}

// The window's size and place out of full screen: the place is the outer
// frame's, where a window manager draws one, as the window opens at it.
WindowStart WindowedStanding(SDL_Window* window) {
  WindowStart standing;
  SDL_GetWindowSize(window, &standing.width, &standing.height);
  SDL_GetWindowPosition(window, &standing.x, &standing.y);
  int top = 0, left = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) == 0) {
    standing.x -= left;
    standing.y -= top;
  }
  standing.placed = true;
  return standing;
}

bool IsFullscreen(SDL_Window* window) {
  return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// Full screen is the window manager's to give. With none on an X server,
// asking for it changes nothing but SDL's idea of the window's size, which
// would then draw a surface of the screen's size into a window of its own.
bool ManagerGivesFullscreen(SDL_Window* window) {
#if KELVARIN_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* x = info.info.x11.display;
  const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW,
                                        &type, &format, &count, &after, &data) == Success &&
                     data && count == 1;
  if (data) XFree(data);
  return found;
#else
  (void)window;
  return true;
#endif
}

// Without a window manager the window itself fills its display, without a
// border, and goes back to its size and place after.
void Fill(GameWindow& w, bool fill) {
  if (fill) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w.window)), &bounds) != 0)
      return;
    SDL_SetWindowBordered(w.window, SDL_FALSE);
    SDL_SetWindowPosition(w.window, bounds.x, bounds.y);
    SDL_SetWindowSize(w.window, bounds.w, bounds.h);
  } else {
    SDL_SetWindowBordered(w.window, SDL_TRUE);
    SDL_SetWindowSize(w.window, w.windowed.width, w.windowed.height);
    SDL_SetWindowPosition(w.window, w.windowed.placed ? w.windowed.x : SDL_WINDOWPOS_CENTERED,
                          w.windowed.placed ? w.windowed.y : SDL_WINDOWPOS_CENTERED);
  }
  w.filling = fill;
}

void EnterFullscreen(GameWindow& w) {
  if (ManagerGivesFullscreen(w.window))
    SDL_SetWindowFullscreen(w.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  else
    Fill(w, true);
}

// With no display, SDL falls back to drawing into memory, where nobody
// could see or play the game, unless someone asked for that driver by name.
bool DrawsOffTheScreen() {
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  return !SDL_GetHint(SDL_HINT_VIDEODRIVER) && (driver == "offscreen" || driver == "dummy");
}

int LargestFactor(int factor, int size, int limit) {
  while (factor > 1 && factor * size > limit) --factor;
  return factor;
}

// Makes the upscaled texture the right size for a sharp view.
void FitUpscaled(GameWindow& w, const ViewRect& view) {
  const int fx = LargestFactor(UpscaleFactor(view.w, ScreenWidth), ScreenWidth, w.maxTextureW);
  const int fy = LargestFactor(UpscaleFactor(view.h, ScreenHeight), ScreenHeight, w.maxTextureH);
  if (w.upscaled && w.upscaledW == fx * ScreenWidth && w.upscaledH == fy * ScreenHeight) return;
  if (w.upscaled) SDL_DestroyTexture(w.upscaled);
  w.upscaledW = fx * ScreenWidth;
  w.upscaledH = fy * ScreenHeight;
  w.upscaled = SDL_CreateTexture(w.renderer, FramePixelFormat, SDL_TEXTUREACCESS_TARGET,
                                 w.upscaledW, w.upscaledH);
  if (w.upscaled) SDL_SetTextureScaleMode(w.upscaled, SDL_ScaleModeLinear);
}

bool MakeRenderer(GameWindow& w) {
  w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_TARGETTEXTURE);
  if (w.renderer)
    w.screen = SDL_CreateTexture(w.renderer, FramePixelFormat, SDL_TEXTUREACCESS_STREAMING,
                                 ScreenWidth, ScreenHeight);
  if (!w.screen) return false;
  SDL_SetTextureScaleMode(w.screen, SDL_ScaleModeNearest);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(w.renderer, &info);
  w.maxTextureW = info.max_texture_width > 0 ? info.max_texture_width : 16384;
  w.maxTextureH = info.max_texture_height > 0 ? info.max_texture_height : 16384;
  return true;
}

void PresentTexture(GameWindow& w, const Frame& frame) {
  int outputW = 0, outputH = 0;
  SDL_GetRendererOutputSize(w.renderer, &outputW, &outputH);
  const ViewRect view = ScreenView(w.scale, outputW, outputH);
  SDL_UpdateTexture(w.screen, nullptr, frame.data(),
                    ScreenWidth * static_cast<int>(sizeof frame[0]));
  SDL_Texture* shown = w.screen;
  if (w.scale == WindowScale::Sharp) {
    FitUpscaled(w, view);
    SDL_SetRenderTarget(w.renderer, w.upscaled);
    SDL_RenderCopy(w.renderer, w.screen, nullptr, nullptr);
    SDL_SetRenderTarget(w.renderer, nullptr);
    shown = w.upscaled;
  }
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  const SDL_Rect target{view.x, view.y, view.w, view.h};
  SDL_RenderCopy(w.renderer, shown, nullptr, &target);
  SDL_RenderPresent(w.renderer);
}

// Scales area of the view into the window surface, straight into its
// pixels when they are 0x00RRGGBB, through a conversion otherwise.
void ScaleIntoSurface(GameWindow& w, SDL_Surface* surface, const ViewRect& view, const Frame& frame,
                      const PixelRect& area) {
  auto* target = static_cast<std::uint8_t*>(surface->pixels) + (view.y + area.y) * surface->pitch +
                 (view.x + area.x) * surface->format->BytesPerPixel;
  if (surface->format->format == FramePixelFormat) {
    Scale(w.scaler, frame, area, reinterpret_cast<std::uint32_t*>(target), surface->pitch / 4);
    return;
  }
  w.converted.resize(static_cast<std::size_t>(area.w) * area.h);
  Scale(w.scaler, frame, area, w.converted.data(), area.w);
  SDL_ConvertPixels(area.w, area.h, FramePixelFormat, w.converted.data(), area.w * 4,
                    surface->format->format, target, surface->pitch);
}

void PresentSurface(GameWindow& w, const Frame& frame, const PixelRect& changed, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(w.window);
  if (!surface) return;
  const ViewRect view = ScreenView(w.scale, surface->w, surface->h);
  if (w.scaler.width() != view.w || w.scaler.height() != view.h) {
    w.scaler = w.scale == WindowScale::Sharp
                   ? SharpScaler(view.w, view.h)
                   : IntegerScaler(view.w / ScreenWidth, view.h / ScreenHeight);
    whole = true;
  }
  const PixelRect area = whole ? PixelRect{0, 0, view.w, view.h} : OutputArea(w.scaler, changed);
  if (IsEmpty(area)) return;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (whole) SDL_FillRect(surface, nullptr, 0);
  ScaleIntoSurface(w, surface, view, frame, area);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(w.window);
  } else {
    const SDL_Rect rect{view.x + area.x, view.y + area.y, area.w, area.h};
    SDL_UpdateWindowSurfaceRects(w.window, &rect, 1);
  }
}

}  // namespace

bool KeepFrameOnDisplays(SDL_Window* window) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (IsFullscreen(window) || SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0 ||
      top + left + bottom + right == 0)
    return false;
  WindowStart outer = WindowedStanding(window);
  outer.width += left + right;
  outer.height += top + bottom;
  const std::vector<DisplayArea> areas = UsableAreas();
  const WindowStart fitted = FitOnDisplays(outer, areas.data(), static_cast<int>(areas.size()));
  if (fitted.width != outer.width || fitted.height != outer.height)
    SDL_SetWindowSize(window, fitted.width - left - right, fitted.height - top - bottom);
  if (fitted.x != outer.x || fitted.y != outer.y)
    SDL_SetWindowPosition(window, fitted.x + left, fitted.y + top);
  return true;
}

PresentPath CheaperPresentPath() {
  // Without a render node there is no graphics card to draw: SDL's renderer
  // would draw in software through many threads, at many times the cost of
  // scaling on the processor and sending only what changed.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
    if (entry.path().filename().string().starts_with("renderD")) return PresentPath::Texture;
  return PresentPath::WindowSurface;
}

bool OpenGameWindow(GameWindow& w, const WindowStart& start, WindowScale scale, PresentPath path,
                    std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // The display's own pixels on a scaled display, each monitor its own.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  // The window surface is the window system's own memory, never a texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  if (DrawsOffTheScreen()) {
    error = "there is no display to show it on";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  w.scale = scale;
  w.path = path;
  const WindowStart fitted = FittedStart(start);
  // Hidden until the renderer is made: a renderer may make the window anew.
  const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  const int x = fitted.placed ? fitted.x : SDL_WINDOWPOS_CENTERED;
  const int y = fitted.placed ? fitted.y : SDL_WINDOWPOS_CENTERED;
  w.window = SDL_CreateWindow("Kelvarin", x, y, fitted.width, fitted.height, flags);
  if (w.window) {
    SetWindowIcon(w.window);
    SDL_SetWindowMinimumSize(w.window, SmallestWindowWidth, SmallestWindowHeight);
    w.windowed = fitted;
    w.windowed.fullscreen = false;
  }
  if (!w.window || (path == PresentPath::Texture && !MakeRenderer(w))) {
    error = SDL_GetError();
    CloseGameWindow(w);
    return false;
  }
  SDL_ShowWindow(w.window);
  w.framed = KeepFrameOnDisplays(w.window);
  if (start.fullscreen) EnterFullscreen(w);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  return true;
}

void CloseGameWindow(GameWindow& w) {
  if (w.upscaled) SDL_DestroyTexture(w.upscaled);
  if (w.screen) SDL_DestroyTexture(w.screen);
  if (w.renderer) SDL_DestroyRenderer(w.renderer);
  if (w.window) SDL_DestroyWindow(w.window);
  w = GameWindow{};
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void PresentFrame(GameWindow& w, const Frame& frame, const PixelRect& changed, bool whole) {
  if (w.path == PresentPath::Texture)
    PresentTexture(w, frame);
  else
    PresentSurface(w, frame, changed, whole);
}

void ToggleFullscreen(GameWindow& w) {
  if (w.filling) {
    Fill(w, false);
  } else if (IsFullscreen(w.window)) {
    SDL_SetWindowFullscreen(w.window, 0);
  } else {
    // The window's own size and place, for the end in full screen.
    w.windowed = WindowedStanding(w.window);
    EnterFullscreen(w);
  }
}

WindowStart WindowStanding(const GameWindow& w) {
  const bool fullscreen = w.filling || IsFullscreen(w.window);
  WindowStart standing = fullscreen ? w.windowed : WindowedStanding(w.window);
  standing.fullscreen = fullscreen;
  return standing;
}

ViewRect PointerView(const GameWindow& w) {
  int width = 0, height = 0;
  SDL_GetWindowSize(w.window, &width, &height);
  return ScreenView(w.scale, width, height);
}

std::int64_t DisplayFrameMicros(const GameWindow& w) {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(w.window);
  const int hz =
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
          ? mode.refresh_rate
          : 60;
  return 1000000 / hz;
}

bool HasPointer(const GameWindow& w) { return SDL_GetMouseFocus() == w.window; }

}  // namespace kelvarin
