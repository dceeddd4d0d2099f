// The game controllers plugged into the machine, as one gamepad: the
// buttons any of them holds, and the stick pushed farthest. A controller
// plugged in while the game runs works at once.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "hosts/common/gamepad.h"

namespace kelvarin {

struct SdlPads {
  bool started = false;
  std::vector<SDL_GameController*> open;
  Gamepad mapping;
  std::int64_t lastLook = 0;  // host micros
};

// Opens the controllers there are; false when SDL has no controllers at all.
void StartPads(SdlPads& pads);
void StopPads(SdlPads& pads);
// Opens a controller that came, forgets one that went.
void HandlePadEvent(SdlPads& pads, const SDL_Event& event);
// What the controllers hold now.
PadState ReadPads(const SdlPads& pads);

}  // namespace kelvarin
