#include "hosts/sdl/sdl_window.h"

#include <filesystem>
#include <string_view>

#include "hosts/sdl/window_icon.h"
#include "platform/surface.h"

namespace kelvarin {

namespace {

constexpr Uint32 FramePixelFormat = SDL_PIXELFORMAT_RGB888;  // 0x00RRGGBB, as a Frame holds it

WindowSize StartSize() {
  SDL_Rect usable{0, 0, 2 * LogicalWidth, 2 * LogicalHeight};
  SDL_GetDisplayUsableBounds(0, &usable);
  return FirstWindowSize(usable.w, usable.h);
}

// A remembered place whose corner lies on none of the displays (one that
// has gone since) would put the window out of sight.
bool OnADisplay(int x, int y) {
  const SDL_Point corner{x, y};
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) == 0 && SDL_PointInRect(&corner, &bounds))
      return true;
  }
  return false;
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
    w.scaler = w.scale == WindowScale::Sharp ? SharpScaler(view.w, view.h)
                                             : IntegerScaler(view.w / ScreenWidth);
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
  const WindowSize size = start.width > 0 ? WindowSize{start.width, start.height} : StartSize();
  // Hidden until the renderer is made: a renderer may make the window anew.
  const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE |
                       (start.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  const bool placed = start.placed && OnADisplay(start.x, start.y);
  const int x = placed ? start.x : SDL_WINDOWPOS_CENTERED;
  const int y = placed ? start.y : SDL_WINDOWPOS_CENTERED;
  w.window = SDL_CreateWindow("Kelvarin", x, y, size.w, size.h, flags);
  w.scale = scale;
  if (w.window) {
    SetWindowIcon(w.window);
    w.windowed = {false, size.w, size.h, start.placed, start.x, start.y};
  }
  if (!w.window || (path == PresentPath::Texture && !MakeRenderer(w))) {
    error = SDL_GetError();
    CloseGameWindow(w);
    return false;
  }
  SDL_ShowWindow(w.window);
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
  const bool fullscreen = SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(w.window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

WindowStart WindowStanding(const GameWindow& w) {
  WindowStart standing = w.windowed;
  standing.fullscreen = SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!standing.fullscreen) {
    SDL_GetWindowSize(w.window, &standing.width, &standing.height);
    SDL_GetWindowPosition(w.window, &standing.x, &standing.y);
    standing.placed = true;
  }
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
