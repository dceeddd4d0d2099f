// The window that shows the monitor: the 640 x 350 frame scaled up to the
// view of the scaling mode, black around it. Two ways to the screen, the
// cheaper one for the machine: where drawing is done in software, the
// processor scales into the window's own pixels and only the changed
// rectangle is sent to the display; where a graphics card draws, the frame
// goes up as a texture and the card scales it (for the sharp mode, an
// integer nearest-neighbour step into a texture at least as large as the
// view, then one linear step to the view's exact size).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/common/frame.h"
#include "hosts/common/scaler.h"
#include "hosts/common/window_geometry.h"
#include "hosts/common/window_start.h"

namespace kelvarin {

enum class PresentPath { WindowSurface, Texture };

struct GameWindow {
  SDL_Window* window = nullptr;
  WindowScale scale = WindowScale::Sharp;
  PresentPath path = PresentPath::WindowSurface;
  // The window surface's way: the scaler for the view's size.
  Scaler scaler;
  std::vector<std::uint32_t> converted;  // scaled pixels on their way into another pixel format
  // The texture's way.
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* screen = nullptr;    // the frame, 640 x 350
  SDL_Texture* upscaled = nullptr;  // the frame times whole numbers
  int upscaledW = 0;
  int upscaledH = 0;
  int maxTextureW = 0;
  int maxTextureH = 0;
  WindowStart windowed;  // the size and place out of full screen, kept for the end in it
  bool framed = false;   // a window manager's frame has been kept on the display
  bool filling = false;  // full screen without a window manager: the window fills its display
};

// The way this machine draws: the texture where a graphics card renders,
// the window surface where drawing is done in software.
PresentPath CheaperPresentPath();

// Opens the window titled "Kelvarin"; false with error set when it cannot.
bool OpenGameWindow(GameWindow& w, const WindowStart& start, WindowScale scale, PresentPath path,
                    std::string& error);
void CloseGameWindow(GameWindow& w);

// Shows the frame. changed: the frame pixels that differ from the last frame
// presented; whole: the window needs all of it (new, resized or uncovered).
void PresentFrame(GameWindow& w, const Frame& frame, const PixelRect& changed, bool whole);
void ToggleFullscreen(GameWindow& w);
// Full screen or not, and the window's size and place out of full screen.
WindowStart WindowStanding(const GameWindow& w);

// Once a window manager has framed the window (false until then), the
// frame too is kept on the display: the window is made smaller or moved
// where the frame would stick out.
bool KeepFrameOnDisplays(SDL_Window* window);

// Where the screen sits, in window coordinates (the pointer's).
ViewRect PointerView(const GameWindow& w);
// The length of one frame of the window's display, in microseconds.
std::int64_t DisplayFrameMicros(const GameWindow& w);
// True while the pointer is over the window.
bool HasPointer(const GameWindow& w);

}  // namespace kelvarin
