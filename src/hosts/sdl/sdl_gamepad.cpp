/*
 * Merges the open SDL game controllers into a single PadState. StartPads brings up the subsystem
 * and opens what is present, HandlePadEvent then keeps pads.open in step with plugging and
 * unplugging, and ReadPads polls the handles in that list. StopPads closes them and clears
 * started, so StartPads can run again.
 */
#include "hosts/sdl/sdl_gamepad.h"

#include <algorithm>
#include <cmath>

namespace kelvarin {

namespace {

struct ButtonOf {
  PadButton pad;
  SDL_GameControllerButton sdl;
};

constexpr ButtonOf Buttons[] = {
    {PadButton::A, SDL_CONTROLLER_BUTTON_A},
    {PadButton::B, SDL_CONTROLLER_BUTTON_B},
    {PadButton::X, SDL_CONTROLLER_BUTTON_X},
    {PadButton::Y, SDL_CONTROLLER_BUTTON_Y},
    {PadButton::Back, SDL_CONTROLLER_BUTTON_BACK},
    {PadButton::Start, SDL_CONTROLLER_BUTTON_START},
    {PadButton::Up, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {PadButton::Down, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {PadButton::Left, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {PadButton::Right, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

void Open(SdlPads& pads, int index) {
  if (!SDL_IsGameController(index)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(index);
  if (!controller) return;
  // The loop in StartPads and an added event can both report one device; SDL then returns the same
  // pointer, which must be listed once so that one removal drops it.
  if (std::find(pads.open.begin(), pads.open.end(), controller) != pads.open.end()) {
    SDL_GameControllerClose(controller);  // opened before: its count of opens goes back
    return;
  }
  pads.open.push_back(controller);
}

double Axis(SDL_GameController* controller, SDL_GameControllerAxis axis) {
  // SDL axes run from -32768 to 32767, so a full push to the negative side would give slightly
  // less than -1; the clamp makes it exactly -1.0.
  return std::max(-1.0, SDL_GameControllerGetAxis(controller, axis) / 32767.0);
}

}  // namespace

void StartPads(SdlPads& pads) {
  if (pads.started) return;
  // On failure started stays false, so a later call tries again.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  pads.started = true;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(pads, i);
}

void StopPads(SdlPads& pads) {
  if (!pads.started) return;
  for (SDL_GameController* controller : pads.open) SDL_GameControllerClose(controller);
  pads.open.clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  pads.started = false;
}

void HandlePadEvent(SdlPads& pads, const SDL_Event& event) {
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    Open(pads, event.cdevice.which);
  } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    // Here which is an instance id, while in the added event it is a device index.
    SDL_GameController* gone = SDL_GameControllerFromInstanceID(event.cdevice.which);
    if (!gone) return;
    std::erase(pads.open, gone);
    SDL_GameControllerClose(gone);
  }
}

PadState ReadPads(const SdlPads& pads) {
  PadState state;
  for (SDL_GameController* controller : pads.open) {
    for (const ButtonOf& b : Buttons)
      if (SDL_GameControllerGetButton(controller, b.sdl)) SetHeld(state, b.pad, true);
    const double x = Axis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    const double y = Axis(controller, SDL_CONTROLLER_AXIS_LEFTY);
    // Both axes come from one controller: if state holds (0.6, 0.0), a stick at (0.5, 0.5)
    // replaces it, being about 0.71 long.
    if (std::hypot(x, y) > std::hypot(state.stickX, state.stickY)) {
      state.stickX = x;
      state.stickY = y;
    }
  }
  return state;
}

}  // namespace kelvarin
