// The game in a real window on a private X server (Xvfb): started in a
// fresh folder, driven with xdotool (keys, pointer, clicks), watched
// through its own screenshots (F12), and closed as a window manager's
// close button does, or by destroying its window.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/x_display.h"

namespace kelvarin::testing {

// What the monitor shows, 640 x 350, 0xRRGGBB.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// One pixel of what the monitor shows: it has the colour, or (is false)
// it has not.
struct Probe {
  int x, y;
  std::uint32_t rgb;
  bool is = true;
};
using Look = std::vector<Probe>;

class WindowGame {
 public:
  // Starts the game on the display in a fresh folder with the resource
  // files and the extra files given (name, bytes).
  WindowGame(std::string display, const std::vector<std::pair<std::string, std::string>>& files);
  ~WindowGame();  // kills the game if it still runs, removes the folder
  WindowGame(const WindowGame&) = delete;
  WindowGame& operator=(const WindowGame&) = delete;

  // The game's window, once it is shown.
  bool AwaitWindow(std::chrono::milliseconds timeout);
  // xdotool key names ("p", "Return"), pressed in the window.
  bool PressKeys(const std::string& keys);
  // The pointer to the screen pixel (the game's limits apply), and a click
  // of the left button there.
  bool MoveTo(int x, int y);
  bool ClickAt(int x, int y);
  // What the monitor shows now (F12 makes the game save it).
  std::optional<Picture> Screenshot();
  // Takes screenshots until one shows the look; false at the timeout.
  bool AwaitLook(const Look& look, std::chrono::milliseconds timeout);

  // Asks the window to close (WM_DELETE_WINDOW).
  void AskToClose();
  // Destroys the window under the game (xdotool windowclose).
  void DestroyWindow();
  // Sends the game a signal (SIGTERM, SIGINT).
  void Signal(int signal) const;
  // The exit code once the game ended, 128 + the signal when one ended it;
  // -1 when it had not ended within the timeout (then it is killed).
  int AwaitExit(std::chrono::milliseconds timeout);

  std::string ReadFile(const std::string& name) const;
  // What the game printed.
  std::string Output() const { return ReadFile("output.txt"); }

 private:
  std::string display_;
  TempFolder folder_;
  pid_t pid_ = -1;
  unsigned long window_ = 0;
  int width_ = 0, height_ = 0;

  bool Xdotool(const std::string& arguments) const;
};

}  // namespace kelvarin::testing
