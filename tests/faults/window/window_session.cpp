#include "window_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/resource_files.h"
#include "window/x_display.h"

namespace kelvarin::testing {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* WindowTitle = "Kelvarin";
constexpr int ScreenWidth = 640, ScreenHeight = 350;

std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// A PNG as the game writes it: 8-bit RGB, rows unfiltered, the 4:3 picture
// the player sees. Read back as the 640 x 350 screen, each screen pixel
// taken at its centre, where the sharp scaling shows it unmixed. None while
// the file is not whole yet.
std::optional<Picture> DecodePng(const std::string& png) {
  Picture picture;
  std::string packed;
  bool ended = false;
  for (std::size_t at = 8; at + 12 <= png.size() && !ended;) {
    const std::uint32_t length = BigEndian(png, at);
    if (at + 12 + length > png.size()) return {};
    const std::string type = png.substr(at + 4, 4);
    if (type == "IHDR") {
      picture.width = static_cast<int>(BigEndian(png, at + 8));
      picture.height = static_cast<int>(BigEndian(png, at + 12));
    }
    if (type == "IDAT") packed += png.substr(at + 8, length);
    ended = type == "IEND";
    at += 12 + length;
  }
  if (!ended || picture.width < ScreenWidth || picture.height < ScreenHeight) return {};
  const std::size_t stride = 1 + 3 * static_cast<std::size_t>(picture.width);
  std::vector<unsigned char> raw(stride * static_cast<std::size_t>(picture.height));
  uLongf size = raw.size();
  if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()) !=
      Z_OK)
    return {};
  Picture screen{ScreenWidth, ScreenHeight, {}};
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      const std::size_t row =
          (2 * y + 1) * static_cast<std::size_t>(picture.height) / (2 * ScreenHeight);
      const std::size_t column =
          (2 * x + 1) * static_cast<std::size_t>(picture.width) / (2 * ScreenWidth);
      const unsigned char* p = &raw[row * stride + 1 + 3 * column];
      screen.pixels.push_back(static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
    }
  return screen;
}

bool Shows(const Picture& picture, const Look& look) {
  for (const Probe& probe : look)
    if ((picture.At(probe.x, probe.y) == probe.rgb) != probe.is) return false;
  return true;
}

std::string MakeFolder() {
  char name[] = "/tmp/kelvarin-faults-window-XXXXXX";
  return mkdtemp(name) ? name : "";
}

}  // namespace

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

WindowGame::WindowGame(std::string display,
                       const std::vector<std::pair<std::string, std::string>>& files)
    : display_(std::move(display)), folder_(MakeFolder()) {
  for (const char* name : ResourceFiles)
    fs::copy_file(fs::path(KELVARIN_GAME_DIR) / name, fs::path(folder_) / name);
  for (const auto& [name, bytes] : files)
    std::ofstream(fs::path(folder_) / name, std::ios::binary) << bytes;
  pid_ = fork();
  if (pid_ != 0) return;
  const int input = open("/dev/null", O_RDONLY);
  const int output =
      open((folder_ + "/output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  dup2(input, STDIN_FILENO);
  dup2(output, STDOUT_FILENO);
  dup2(output, STDERR_FILENO);
  setenv("DISPLAY", display_.c_str(), 1);
  // A sanitizer build's leak check would fail the run for what the D-Bus
  // and GL libraries behind SDL keep until exit, allocated where no stack
  // can name them.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
  // No player's settings reach the test, and no test's reach a player.
  setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
  if (chdir(folder_.c_str()) == 0)
    execl(KELVARIN_BINARY, KELVARIN_BINARY, static_cast<char*>(nullptr));
  _exit(127);
}

WindowGame::~WindowGame() {
  if (pid_ > 0) AwaitExit(0ms);
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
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
  return std::system(command.c_str()) == 0;
}

bool WindowGame::PressKeys(const std::string& keys) {
  const std::string window = std::to_string(window_);
  return Xdotool("windowfocus --sync " + window) && Xdotool("key --delay 100 " + keys);
}

// The 640 x 350 screen fills the window, stretched to 4:3.
bool WindowGame::MoveTo(int x, int y) {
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
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
      if (entry.path().extension() != ".png") continue;
      std::optional<Picture> picture = DecodePng(ReadFile(entry.path().filename().string()));
      if (!picture) continue;
      fs::remove(entry.path(), error);
      return picture;
    }
  }
  return {};
}

bool WindowGame::AwaitLook(const Look& look, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    const std::optional<Picture> picture = Screenshot();
    if (picture && Shows(*picture, look)) return true;
    std::this_thread::sleep_for(200ms);
  }
  return false;
}

void WindowGame::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

void WindowGame::AskToClose() { ::kelvarin::testing::AskToClose(display_, window_); }

void WindowGame::DestroyWindow() { Xdotool("windowclose " + std::to_string(window_)); }

int WindowGame::AwaitExit(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return -1;
  const auto end = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= end) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      pid_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(20ms);
  }
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string WindowGame::ReadFile(const std::string& name) const {
  std::ifstream in(fs::path(folder_) / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace kelvarin::testing
