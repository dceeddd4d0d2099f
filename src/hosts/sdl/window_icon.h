// The window's icon: the game's cross pipe with water running through it,
// the same picture the installed icons show.
#pragma once

#include <SDL.h>

namespace kelvarin {

void SetWindowIcon(SDL_Window* window);

}  // namespace kelvarin
