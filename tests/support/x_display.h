// A private X server (Xvfb) for the window tests, and what the tests do on
// it: find a window by its title, press keys in it, ask it to close.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvarin::testing {

class PrivateDisplay {
 public:
  // Starts Xvfb on the first free display, with a screen of the size
  // ("WxHxDEPTH").
  explicit PrivateDisplay(const std::string& screen = "1280x1024x24");
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  bool Running() const { return !name_.empty(); }
  const std::string& Name() const { return name_; }  // ":N"

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// True when a client can connect to the display now: what a window that
// could not open tells of the display.
bool DisplayAnswers(const std::string& display);

struct ShownWindow {
  unsigned long id = 0;
  int width = 0;
  int height = 0;
};

// The top-level window with the title, once it is shown; none when it has
// not come within timeout.
std::optional<ShownWindow> WaitForWindow(const std::string& display, const std::string& title,
                                         std::chrono::milliseconds timeout);
// The window's size now.
ShownWindow WindowNow(const std::string& display, unsigned long id);
// The window's icons (_NET_WM_ICON): width, height, then 0xAARRGGBB
// pixels, for each icon; empty when it has none.
std::vector<unsigned long> WindowIcon(const std::string& display, unsigned long id);
// What the window shows now, 0x00RRGGBB row by row (its size as WindowNow
// gives it); empty when it cannot be read (not wholly on the screen).
std::vector<std::uint32_t> WindowPixels(const std::string& display, unsigned long id);
// Gives the window the keyboard and presses keys (xdotool's names: F12,
// alt+Return).
bool PressKeys(const std::string& display, unsigned long id, const std::string& keys);
// Moves the pointer to (x, y) of the window and clicks button (1 left, 3
// right) there.
bool ClickAt(const std::string& display, unsigned long id, int x, int y, int button = 1);
// Asks the window to close, as a window manager's close button does.
void AskToClose(const std::string& display, unsigned long id);
// Gives the window the keyboard through the window manager, as a click on
// it would.
bool Activate(const std::string& display, unsigned long id);

struct ScreenPlace {
  int x = 0;
  int y = 0;
};
// Where the window's top-left pixel is on the screen, frame or none.
ScreenPlace PlaceOnScreen(const std::string& display, unsigned long id);

// A window manager that decorates windows (openbox) on the display while
// this lives; not running where the machine has none.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  bool Running() const { return running_; }

 private:
  pid_t pid_ = -1;
  bool running_ = false;
};

// A small window of another program's, shown at (x, y), for the player to
// turn to.
class OtherWindow {
 public:
  OtherWindow(const std::string& display, int x, int y, int w, int h);
  ~OtherWindow();
  OtherWindow(const OtherWindow&) = delete;
  OtherWindow& operator=(const OtherWindow&) = delete;
  unsigned long Id() const { return id_; }

 private:
  void* display_ = nullptr;
  unsigned long id_ = 0;
};

// Stands where a window manager would and hears what windows ask of it,
// granting their wishes to show and to change while it listens.
class WindowManagerSeat {
 public:
  explicit WindowManagerSeat(const std::string& display);
  ~WindowManagerSeat();
  WindowManagerSeat(const WindowManagerSeat&) = delete;
  WindowManagerSeat& operator=(const WindowManagerSeat&) = delete;

  enum class Fullscreen { Enter, Leave, NotAsked };
  // The next request of a window to enter or leave fullscreen.
  Fullscreen NextFullscreenRequest(std::chrono::milliseconds timeout);

 private:
  void* display_ = nullptr;
};

}  // namespace kelvarin::testing
