#include "devices/sdl/sdl_device.h"

#include <SDL.h>
#include <sys/prctl.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "devices/common/frame.h"
#include "devices/png/png.h"
#include "devices/sdl/console_echo.h"
#include "devices/sdl/host_clock.h"
#include "devices/sdl/screenshot.h"
#include "devices/sdl/sdl_keys.h"
#include "devices/sdl/sdl_speaker.h"
#include "devices/sdl/sdl_window.h"
#include "devices/sdl/terminal.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/program_end.h"

namespace kelvarin {

// The console bell: a short beep.
constexpr double BellFrequency = 800;
constexpr double BellSeconds = 0.15;

struct SdlHost {
  bool fullscreen = false;
  HostClock clock;

  bool windowOpen = false;
  GameWindow window;
  Frame frame;
  bool redraw = true;  // the window needs a frame whatever changed
  std::uint64_t shownSurface = 0;
  std::uint64_t shownMouse = 0;
  std::int64_t nextPresent = 0;
  std::int64_t frameMicros = 16666;

  SdlSpeaker speaker;

  ConsoleEcho echo;
  bool terminal = false;
  TerminalInput terminalInput;
  bool boxWaiting = false;  // the character screen has news for the message box
  std::string boxText;
};

namespace {

std::tm LocalNow() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

void OpenWindow(SdlHost& host) {
  std::string error;
  if (!OpenGameWindow(host.window, host.fullscreen, error))
    throw ProgramEnd{1, "Kelvarin cannot open its window: " + error};
  LeaveRawMode(host.terminalInput);
  host.windowOpen = true;
  host.redraw = true;
  host.frameMicros = DisplayFrameMicros(host.window);
}

bool FrameChanged(const SdlHost& host, const Machine& pc) {
  return host.redraw || pc.surface.revision != host.shownSurface || pc.mouse.revision != host.shownMouse;
}

void Present(SdlHost& host, const Machine& pc, std::int64_t now) {
  RenderFrame(pc.surface, pc.mouse, host.frame);
  PresentFrame(host.window, host.frame);
  host.shownSurface = pc.surface.revision;
  host.shownMouse = pc.mouse.revision;
  host.redraw = false;
  host.nextPresent = now + host.frameMicros;
}

void SaveScreenshot(SdlHost& host, const Machine& pc) {
  const std::filesystem::path path = NextScreenshotPath(".");
  RenderFrame(pc.surface, pc.mouse, host.frame);
  host.redraw = true;
  if (path.empty() || !WritePng(path.string(), host.frame.data(), ScreenWidth, ScreenHeight))
    std::fprintf(stderr, "Kelvarin could not save a screenshot\n");
}

void DeliverPointerAt(SdlHost& host, Machine& pc, int x, int y) {
  const ScreenPoint p = WindowToScreen(PointerView(host.window), x, y);
  DeliverPointer(pc.mouse, p.x, p.y);
}

void HandleKeyDown(SdlHost& host, Machine& pc, const SDL_KeyboardEvent& event) {
  Keystroke key;
  switch (MeaningOfKeyDown(event, key)) {
    case KeyMeaning::Keystroke: DeliverKey(pc.keyboard, key); break;
    case KeyMeaning::ToggleFullscreen: ToggleFullscreen(host.window); break;
    case KeyMeaning::Screenshot: SaveScreenshot(host, pc); break;
    case KeyMeaning::Nothing: break;
  }
}

void HandleEvent(SdlHost& host, Machine& pc, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: throw ProgramEnd{0, ""};
    case SDL_WINDOWEVENT:
    case SDL_RENDER_TARGETS_RESET: host.redraw = true; break;
    case SDL_MOUSEMOTION: DeliverPointerAt(host, pc, event.motion.x, event.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT) break;
      DeliverPointerAt(host, pc, event.button.x, event.button.y);
      DeliverPress(pc.mouse, event.button.button == SDL_BUTTON_LEFT ? LeftButton : RightButton);
      break;
    case SDL_KEYDOWN: HandleKeyDown(host, pc, event.key); break;
    case SDL_TEXTINPUT: DeliverText(pc.keyboard, event.text.text); break;
    default: break;
  }
}

// Without a terminal the character screen shows in a message box; closing
// it is the key the game waits for. With no way to show it, nobody could
// answer, so the key is given at once.
void ShowMessageBox(SdlHost& host, Machine& pc) {
  host.boxWaiting = false;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Kelvarin", host.boxText.c_str(), nullptr);
  Keystroke enter;
  if (KeystrokeForName("Enter", enter)) DeliverKey(pc.keyboard, enter);
}

// The character screen's input: the terminal's keys, or, when the game
// waits, the message box.
void ServiceConsole(SdlHost& host, Machine& pc, bool waiting) {
  if (host.terminal) {
    EnterRawMode(host.terminalInput);
    ReadTerminalKeys(pc.keyboard);
  } else if (host.boxWaiting && waiting) {
    ShowMessageBox(host, pc);
  }
}

// Everything a look at the host does: opens the window when the game has
// entered the graphics mode, delivers the input that came, and presents a
// frame when the monitor's picture changed and a display frame has passed.
// Only a wait shows the message box, which waits for its button.
void Service(SdlHost& host, Machine& pc, bool waiting) {
  if (!host.windowOpen && pc.surface.graphicsMode) OpenWindow(host);
  if (!host.windowOpen) {
    ServiceConsole(host, pc, waiting);
    return;
  }
  // One look at the window system a call: each costs a few system calls.
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    HandleEvent(host, pc, event);
  const std::int64_t now = Micros(host.clock);
  if (FrameChanged(host, pc) && now >= host.nextPresent) Present(host, pc, now);
}

// Sleeps until moment at the latest; true when input woke it sooner (a
// window event, handled here, or a key on the terminal).
bool Sleep(SdlHost& host, Machine& pc, std::int64_t moment) {
  const std::int64_t micros = moment - Micros(host.clock);
  if (micros <= 0) return false;
  if (!host.windowOpen && host.terminal) return WaitForTerminal(micros);
  SDL_Event event;
  if (host.windowOpen && micros >= 1000) {
    if (!SDL_WaitEventTimeout(&event, static_cast<int>(micros / 1000))) return false;
    HandleEvent(host, pc, event);
    return true;
  }
  std::this_thread::sleep_for(std::chrono::microseconds(micros));
  return false;
}

}  // namespace

SdlDevice::SdlDevice(bool fullscreen) : host_(std::make_unique<SdlHost>()) {
  // Sleeps end within a microsecond of their moment instead of the usual
  // 50: a look at the input lasts its millisecond, not 5% more.
  prctl(PR_SET_TIMERSLACK, 1UL);
  host_->fullscreen = fullscreen;
  host_->terminal = HasTerminal();
  OpenSpeaker(host_->speaker, host_->clock);
}

SdlDevice::~SdlDevice() {
  if (host_->windowOpen) CloseGameWindow(host_->window);
  CloseSpeaker(host_->speaker);
  LeaveRawMode(host_->terminalInput);
  SDL_Quit();
}

std::int64_t SdlDevice::Now() { return Micros(host_->clock); }

std::int64_t SdlDevice::TimeOfDay() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  std::tm local{};
  localtime_r(&t.tv_sec, &local);
  const std::int64_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return seconds * 1000000 + t.tv_nsec / 1000;
}

CalendarDate SdlDevice::Today() {
  const std::tm local = LocalNow();
  return {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

// Input that comes while the wait sleeps wakes it and is delivered at once.
// When the moment comes it returns without another look at the window
// system: the game looks again right away.
void SdlDevice::WaitUntil(Machine& pc, std::int64_t moment) {
  SdlHost& host = *host_;
  Service(host, pc, true);
  while (Micros(host.clock) < moment) {
    const bool frameDue = host.windowOpen && FrameChanged(host, pc) && host.nextPresent < moment;
    const std::int64_t wake = frameDue ? host.nextPresent : moment;
    if (Sleep(host, pc, wake) || frameDue) Service(host, pc, true);
  }
}

void SdlDevice::PumpInput(Machine& pc) { Service(*host_, pc, false); }

void SdlDevice::WarpPointer(int x, int y) {
  SdlHost& host = *host_;
  if (!host.windowOpen || !HasPointer(host.window)) return;
  // Motion from before the move would take the cursor back where it was.
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_MOUSEMOTION);
  const ScreenPoint p = ScreenToWindow(PointerView(host.window), x, y);
  SDL_WarpMouseInWindow(host.window.window, p.x, p.y);
}

void SdlDevice::StartTone(int frequency, double durationTicks) {
  PlayTone(host_->speaker, frequency, durationTicks / TicksPerSecond);
}

void SdlDevice::Bell() { PlayTone(host_->speaker, BellFrequency, BellSeconds); }

void SdlDevice::CharacterScreenChanged(const CharacterScreen& screen) {
  SdlHost& host = *host_;
  const std::vector<std::string> lines = NewLines(host.echo, screen);
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  host.boxWaiting = !screen.lines.empty() && (host.boxWaiting || !lines.empty());
  host.boxText = ScreenText(screen);
}

}  // namespace kelvarin
