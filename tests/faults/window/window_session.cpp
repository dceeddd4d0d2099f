/*
 * Runs the game as a child process in its own folder on a given X display and drives it from
 * outside. Input goes through xdotool, and the screen is read back from screenshots the game saves
 * in that folder. AwaitWindow must succeed before keys, clicks or closing, because it stores the
 * window's id and size. AwaitExit ends the object's hold on the process.
 */
#include "window_session.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>

#include "support/game_process.h"
#include "support/png_reader.h"
#include "support/x_display.h"

namespace kelvarin::testing {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* WindowTitle = "Kelvarin";
constexpr int ScreenWidth = 640, ScreenHeight = 350;

// A screenshot as the game writes it, the 4:3 picture the player sees, read
// back as the 640 x 350 screen, each screen pixel taken at its centre,
// where the sharp scaling shows it unmixed. None while the file is not
// whole yet.
std::optional<Picture> DecodePng(const std::string& png) {
  RgbImage shot;
  if (!ReadPng(png, shot) || shot.width < ScreenWidth || shot.height < ScreenHeight) return {};
  Picture screen{ScreenWidth, ScreenHeight, {}};
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      // The centre of screen pixel y lies at (2y + 1) / 700 of the height. In a shot 960 high, y =
      // 0 reads row 1 and y = 349 reads row 958, so the index stays inside the picture.
      const std::size_t row =
          (2 * y + 1) * static_cast<std::size_t>(shot.height) / (2 * ScreenHeight);
      const std::size_t column =
          (2 * x + 1) * static_cast<std::size_t>(shot.width) / (2 * ScreenWidth);
      screen.pixels.push_back(shot.pixels[row * shot.width + column]);
    }
  return screen;
}

bool Shows(const Picture& picture, const Look& look) {
  // A probe with is set to false demands that the colour differs.
  for (const Probe& probe : look)
    if ((picture.At(probe.x, probe.y) == probe.rgb) != probe.is) return false;
  return true;
}

}  // namespace

WindowGame::WindowGame(std::string display,
                       const std::vector<std::pair<std::string, std::string>>& files)
    : display_(std::move(display)) {
  // Resources and planted files must be in place before the process starts.
  CopyResources(folder_.Path());
  for (const auto& [name, bytes] : files) WriteBytes(folder_.Path() / name, bytes);
  pid_ = StartProcess(WindowGameStart(folder_.Path(), display_));
}

WindowGame::~WindowGame() {
  // Skipped once AwaitExit has cleared pid_; otherwise it runs before folder_ is destroyed.
  if (pid_ > 0) AwaitExit(0ms);
}

bool WindowGame::AwaitWindow(std::chrono::milliseconds timeout) {
  const std::optional<ShownWindow> found = WaitForWindow(display_, WindowTitle, timeout);
  if (!found) return false;
  window_ = found->id;
  width_ = found->width;
  height_ = found->height;
  return true;
}

bool WindowGame::Xdotool(const std::string& arguments) const {
  const std::string command = "DISPLAY=" + display_ + " xdotool " + arguments;
  // The shell splits the arguments, so one string can carry several keys. The call returns when
  // xdotool ends.
  return std::system(command.c_str()) == 0;
}

bool WindowGame::PressKeys(const std::string& keys) {
  const std::string window = std::to_string(window_);
  // The key command names no window and types into the focused one, so the focus must have arrived
  // first.
  return Xdotool("windowfocus --sync " + window) && Xdotool("key --delay 100 " + keys);
}

// The 640 x 350 screen fills the window, stretched to 4:3.
bool WindowGame::MoveTo(int x, int y) {
  // Aims at the centre of the screen pixel: in a window 1280 x 960, (40, 166) becomes (81, 456).
  const int windowX = (2 * x + 1) * width_ / (2 * ScreenWidth);
  const int windowY = (2 * y + 1) * height_ / (2 * ScreenHeight);
  return Xdotool("mousemove --window " + std::to_string(window_) + " " + std::to_string(windowX) +
                 " " + std::to_string(windowY));
}

bool WindowGame::ClickAt(int x, int y) { return MoveTo(x, y) && Xdotool("click 1"); }

// F12 makes the game save what the player sees under the next free
// number; the picture is read once the file is whole, then removed.
std::optional<Picture> WindowGame::Screenshot() {
  if (!PressKeys("F12")) return {};
  const auto end = std::chrono::steady_clock::now() + 3s;
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(50ms);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder_.Path(), error)) {
      if (entry.path().extension() != ".png") continue;
      std::optional<Picture> picture = DecodePng(ReadFile(entry.path().filename().string()));
      // A picture still being written does not decode and is tried again on the next pass.
      if (!picture) continue;
      // Left in place, this picture could be taken for the next call's.
      fs::remove(entry.path(), error);
      return picture;
    }
  }
  return {};
}

bool WindowGame::AwaitLook(const Look& look, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // The time is checked between tries, so a slow screenshot can carry the call past its timeout. A
  // failed screenshot just leads to another try.
  while (std::chrono::steady_clock::now() < end) {
    const std::optional<Picture> picture = Screenshot();
    if (picture && Shows(*picture, look)) return true;
    std::this_thread::sleep_for(200ms);
  }
  return false;
}

void WindowGame::Signal(int signal) const {
  // After AwaitExit pid_ is -1, which kill would take as all processes this user may signal.
  if (pid_ > 0) kill(pid_, signal);
}

// The qualified name reaches the free function, which the member would otherwise hide.
void WindowGame::AskToClose() { ::kelvarin::testing::AskToClose(display_, window_); }

void WindowGame::DestroyWindow() { Xdotool("windowclose " + std::to_string(window_)); }

int WindowGame::AwaitExit(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return -1;
  const int code = WaitForExit(pid_, timeout);
  // Cleared whatever the wait returned, so the exit code can be had once; later calls give -1.
  pid_ = -1;
  return code;
}

std::string WindowGame::ReadFile(const std::string& name) const {
  return FileBytes(folder_.Path() / name);
}

}  // namespace kelvarin::testing
