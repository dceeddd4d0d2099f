#include "hosts/sdl/window_icon.h"

#include <cstdint>

namespace kelvarin {

namespace {

#include "window_icon.inc"

}  // namespace

void SetWindowIcon(SDL_Window* window) {
  // SDL only reads the pixels, though its signature asks for writable ones.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(WindowIconPixels), WindowIconSize, WindowIconSize, 32,
      WindowIconSize * 4, SDL_PIXELFORMAT_RGB888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace kelvarin
