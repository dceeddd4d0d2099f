// The window that shows the monitor: the 640 x 350 frame scaled up sharp to
// 4:3 (an integer nearest-neighbour step into a texture at least as large
// as the view, then one linear step to the view's exact size), or by a
// whole number of pixels both ways with nearest-neighbour alone.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devices/common/frame.h"
#include "devices/sdl/window_geometry.h"
#include "devices/sdl/window_start.h"

namespace kelvarin {

struct GameWindow {
  SDL_Window* window = nullptr;
  WindowScale scale = WindowScale::Sharp;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* screen = nullptr;    // the frame, 640 x 350
  SDL_Texture* upscaled = nullptr;  // the frame times whole numbers
  int upscaledW = 0;
  int upscaledH = 0;
  int maxTextureW = 0;
  int maxTextureH = 0;
  WindowStart windowed;  // the size and place it opened at, kept for the end in full screen
};

// Opens the window titled "Kelvarin"; false with error set when it cannot.
bool OpenGameWindow(GameWindow& w, const WindowStart& start, WindowScale scale, std::string& error);
void CloseGameWindow(GameWindow& w);

void PresentFrame(GameWindow& w, const Frame& frame);
// The frame as the sharp 4:3 view of the window's size shows it (whatever
// the window's scaling), 0x00RRGGBB row by row; false when it cannot be
// drawn. Present the frame again afterwards.
bool SharpPicture(GameWindow& w, const Frame& frame, std::vector<std::uint32_t>& pixels, int& width,
                  int& height);
void ToggleFullscreen(GameWindow& w);
// Full screen or not, and the window's size and place out of full screen.
WindowStart WindowStanding(const GameWindow& w);

// Where the screen sits, in window coordinates (the pointer's).
ViewRect PointerView(const GameWindow& w);
// The length of one frame of the window's display, in microseconds.
std::int64_t DisplayFrameMicros(const GameWindow& w);
// True while the pointer is over the window.
bool HasPointer(const GameWindow& w);

}  // namespace kelvarin
