#include "hosts/sdl/sdl_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <deque>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "hosts/common/console_echo.h"
#include "hosts/common/frame.h"
#include "hosts/common/host_clock.h"
#include "hosts/common/recording.h"
#include "hosts/common/replay_script.h"
#include "hosts/common/scaler.h"
#include "hosts/common/screenshot.h"
#include "hosts/common/virtual_clock.h"
#include "hosts/png/png.h"
#include "hosts/sdl/sdl_keys.h"
#include "hosts/sdl/sdl_speaker.h"
#include "hosts/sdl/sdl_window.h"
#include "hosts/sdl/stop_signals.h"
#include "hosts/sdl/terminal.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/program_end.h"

namespace kelvarin {

// The console bell: a short beep.
constexpr double BellFrequency = 800;
constexpr double BellSeconds = 0.15;

// A saved screenshot's name stays in the window's title this long.
constexpr std::int64_t SavedTitleMicros = 2000000;

struct SdlHost {
  WindowStart start;
  WindowScale scale = WindowScale::Sharp;
  HostClock real;
  VirtualClock clock;
  // The real moment of virtual time 0; it moves on by the time a slice
  // could not grant.
  std::int64_t realBase = 0;
  std::int64_t sliceEnd = 0;     // real micros: the next slice ends here unless input comes first
  std::deque<SDL_Event> events;  // taken from the window system while the host slept
  CalendarDate today;
  ReplayReader* replay = nullptr;  // played back instead of the player's input
  bool replayOver = false;

  bool windowOpen = false;
  GameWindow window;
  Frame frame;
  ShownPicture shown;
  bool redraw = true;  // the window needs the whole frame whatever changed
  std::int64_t nextPresent = 0;
  std::int64_t frameMicros = 16666;
  std::int64_t titleUntil = 0;      // real micros: the title names a saved screenshot until then
  std::FILE* presentLog = nullptr;  // a line for every present, when asked for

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

std::int64_t LocalTimeOfDay() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  std::tm local{};
  localtime_r(&t.tv_sec, &local);
  const std::int64_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return seconds * 1000000 + t.tv_nsec / 1000;
}

void OpenWindow(SdlHost& host) {
  // The sound card's opening and the window's both set up parts of SDL.
  FinishOpeningSpeaker(host.speaker);
  std::string error;
  if (!OpenGameWindow(host.window, host.start, host.scale, CheaperPresentPath(), error))
    throw ProgramEnd{1, "Kelvarin cannot open its window: " + error};
  LeaveRawMode(host.terminalInput);
  host.windowOpen = true;
  host.redraw = true;
  host.frameMicros = DisplayFrameMicros(host.window);
}

// A line for each present: the wall clock and the virtual time in
// microseconds, then the changed screen rectangle (x y w h); for measuring
// the window from outside.
void LogPresent(SdlHost& host, const PixelRect& changed) {
  timespec wall{};
  clock_gettime(CLOCK_REALTIME, &wall);
  std::fprintf(host.presentLog, "%lld %lld %d %d %d %d\n",
               static_cast<long long>(wall.tv_sec) * 1000000 + wall.tv_nsec / 1000,
               static_cast<long long>(host.clock.now), changed.x, changed.y, changed.w, changed.h);
  std::fflush(host.presentLog);
}

// Presents what the player would see when it changed, at most once a
// display frame.
void PresentChanges(SdlHost& host, const Machine& pc, std::int64_t now) {
  if (now < host.nextPresent) return;
  if (host.frame.empty()) RenderFrame(pc.surface, pc.mouse, host.frame);
  const PixelRect changed = TakeChanges(host.shown, pc.surface, pc.mouse);
  if (IsEmpty(changed) && !host.redraw) return;
  RenderFrameArea(pc.surface, pc.mouse, changed, host.frame);
  PresentFrame(host.window, host.frame, changed, host.redraw);
  host.redraw = false;
  host.nextPresent = now + host.frameMicros;
  if (host.presentLog) LogPresent(host, changed);
}

bool PresentWaiting(const SdlHost& host, const Machine& pc) {
  return host.windowOpen && (host.redraw || MayHaveChanged(host.shown, pc.surface, pc.mouse));
}

// What the player sees at 4:3 through the window's sharp scaler: at the
// size of the window's 4:3 view, at least 640 x 480, as a PNG file's bytes.
bool EncodeScreenshot(const SdlHost& host, const Machine& pc, std::string& png) {
  int width = 0, height = 0;
  SDL_GetWindowSize(host.window.window, &width, &height);
  ViewRect view = FitView(width, height);
  if (view.w < LogicalWidth) view = {0, 0, LogicalWidth, LogicalHeight};
  Frame frame;
  RenderFrame(pc.surface, pc.mouse, frame);
  Frame picture(static_cast<std::size_t>(view.w) * view.h);
  Scale(SharpScaler(view.w, view.h), frame, {0, 0, view.w, view.h}, picture.data(), view.w);
  std::vector<unsigned char> bytes;
  if (!EncodePng(picture.data(), view.w, view.h, bytes)) return false;
  png.assign(bytes.begin(), bytes.end());
  return true;
}

const char* WindowTitle(const SdlHost& host) {
  return host.replayOver ? "Kelvarin: the replay has ended" : "Kelvarin";
}

// What the player sees, at 4:3 as the sharp window shows it, into the next
// free kelvarin-NNN.png; the title names it for a while.
void SaveScreenshot(SdlHost& host, const Machine& pc) {
  std::string png;
  const std::filesystem::path path =
      EncodeScreenshot(host, pc, png) ? SaveNumberedScreenshot(".", png) : "";
  if (path.empty()) {
    std::fprintf(stderr, "Kelvarin could not save a screenshot\n");
    return;
  }
  SDL_SetWindowTitle(host.window.window, ("Saved " + path.filename().string()).c_str());
  host.titleUntil = Micros(host.real) + SavedTitleMicros;
}

// The title back once a screenshot's name has been shown long enough.
void RestoreTitle(SdlHost& host, std::int64_t now) {
  if (host.titleUntil == 0 || now < host.titleUntil) return;
  host.titleUntil = 0;
  SDL_SetWindowTitle(host.window.window, WindowTitle(host));
}

void Deliver(SdlHost& host, Machine& pc, const HostInput& input) {
  DeliverInput(host.clock, pc, input);
}

void DeliverKeystroke(SdlHost& host, Machine& pc, Keystroke key) {
  Deliver(host, pc, KeyInput(key));
}

void DeliverPointerAt(SdlHost& host, Machine& pc, int x, int y) {
  const ScreenPoint p = WindowToScreen(PointerView(host.window), x, y);
  Deliver(host, pc, PointerInput(p.x, p.y));
}

void DeliverButton(SdlHost& host, Machine& pc, const SDL_MouseButtonEvent& event) {
  if (event.button != SDL_BUTTON_LEFT && event.button != SDL_BUTTON_RIGHT) return;
  DeliverPointerAt(host, pc, event.x, event.y);
  Deliver(host, pc, PressInput(event.button == SDL_BUTTON_LEFT ? LeftButton : RightButton));
}

// Keystrokes a host part gathered into a buffer of its own (typed text, the
// terminal's bytes), delivered one by one.
void DeliverGathered(SdlHost& host, Machine& pc, const KeyboardBuffer& gathered) {
  for (const Keystroke& key : gathered.keys) DeliverKeystroke(host, pc, key);
}

void DeliverTypedText(SdlHost& host, Machine& pc, const char* text) {
  KeyboardBuffer typed;
  DeliverText(typed, text);
  DeliverGathered(host, pc, typed);
}

void HandleKeyDown(SdlHost& host, Machine& pc, const SDL_KeyboardEvent& event) {
  Keystroke key;
  switch (MeaningOfKeyDown(event, key)) {
    case KeyMeaning::Keystroke:
      if (!host.replay) DeliverKeystroke(host, pc, key);
      break;
    case KeyMeaning::ToggleFullscreen:
      ToggleFullscreen(host.window);
      break;
    case KeyMeaning::Screenshot:
      SaveScreenshot(host, pc);
      break;
    case KeyMeaning::Nothing:
      break;
  }
}

// The player's input goes to the game, but not while a replay plays.
void HandleEvent(SdlHost& host, Machine& pc, const SDL_Event& event) {
  const bool player = !host.replay;
  switch (event.type) {
    case SDL_QUIT:
      throw ProgramEnd{0, ""};
    case SDL_WINDOWEVENT:
    case SDL_RENDER_TARGETS_RESET:
      host.redraw = true;
      break;
    case SDL_MOUSEMOTION:
      if (player) DeliverPointerAt(host, pc, event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (player) DeliverButton(host, pc, event.button);
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(host, pc, event.key);
      break;
    case SDL_TEXTINPUT:
      if (player) DeliverTypedText(host, pc, event.text.text);
      break;
    default:
      break;
  }
}

// The replay's input whose moment has come; at its end the game holds
// still, or the program ends where the script quits.
void DeliverReplay(SdlHost& host, Machine& pc) {
  ReplayReader& script = *host.replay;
  for (const ScriptInput* next; (next = script.Next()) && next->at <= host.clock.now; script.Take())
    DeliverInput(host.clock, pc, next->input);
  if (host.replayOver || script.Next() || host.clock.now < script.End()) return;
  if (script.Quits()) throw ProgramEnd{0, ""};
  if (!script.Error().empty())
    std::fprintf(stderr, "kelvarin: the replay ends early: %s\n", script.Error().c_str());
  host.replayOver = true;
  if (host.windowOpen && host.titleUntil == 0)
    SDL_SetWindowTitle(host.window.window, WindowTitle(host));
}

// A replay grants no time beyond its next input's moment and its end, so
// that each input comes at its moment.
std::int64_t GrantLimit(const SdlHost& host) {
  if (!host.replay) return std::numeric_limits<std::int64_t>::max();
  const ScriptInput* next = host.replay->Next();
  return next ? next->at : host.replay->End();
}

// Without a terminal the character screen shows in a message box; closing
// it is the key the game waits for. With no way to show it, nobody could
// answer, so the key is given at once.
void ShowMessageBox(SdlHost& host, Machine& pc) {
  host.boxWaiting = false;
  if (!ShowMessageBoxUntilStopped("Kelvarin", host.boxText)) throw ProgramEnd{0, ""};
  Keystroke enter;
  if (KeystrokeForName("Enter", enter)) DeliverKeystroke(host, pc, enter);
}

// The character screen's input: the terminal's keys, or the message box.
// A replay gives its own.
void ServiceConsole(SdlHost& host, Machine& pc) {
  if (host.replay) return;
  if (host.terminal) {
    EnterRawMode(host.terminalInput);
    KeyboardBuffer typed;
    ReadTerminalKeys(typed);
    DeliverGathered(host, pc, typed);
  } else if (host.boxWaiting) {
    ShowMessageBox(host, pc);
  }
}

// The input that came during the slice, delivered at its end, in order.
void DeliverEvents(SdlHost& host, Machine& pc) {
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
    host.events.push_back(event);
  while (!host.events.empty()) {
    event = host.events.front();
    host.events.pop_front();
    HandleEvent(host, pc, event);
  }
}

// Sleeps until the real moment, or until input comes sooner.
void Sleep(SdlHost& host, std::int64_t moment) {
  const std::int64_t micros = moment - Micros(host.real);
  if (micros <= 0) return;
  if (host.windowOpen) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>((micros + 999) / 1000)))
      host.events.push_back(event);
  } else if (host.terminal) {
    WaitForTerminal(micros);
  } else {
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
  }
}

// The real moment at which virtual now came due.
std::int64_t RealMomentOfNow(const SdlHost& host) { return host.realBase + host.clock.now; }

// The end of a slice: the game has used its grant. The input that came
// meanwhile is delivered at this moment, the picture is presented when it
// changed, and the host sleeps until the next display frame or the next
// input before it grants the real time that has passed.
void EndSlice(SdlHost& host, Machine& pc) {
  if (StopAsked()) throw ProgramEnd{0, ""};
  if (!host.windowOpen && pc.surface.graphicsMode) OpenWindow(host);
  if (host.windowOpen)
    DeliverEvents(host, pc);
  else
    ServiceConsole(host, pc);
  if (host.replay) DeliverReplay(host, pc);
  const std::int64_t now = Micros(host.real);
  if (host.windowOpen) {
    PresentChanges(host, pc, now);
    RestoreTitle(host, now);
  }
  StartOpeningSpeaker(host.speaker, host.real);
  if (now >= host.sliceEnd) host.sliceEnd = now + host.frameMicros;
  Sleep(host, PresentWaiting(host, pc) ? std::min(host.sliceEnd, host.nextPresent) : host.sliceEnd);
  GrantRealTime(host.clock, host.realBase, Micros(host.real));
  host.clock.granted = std::max(host.clock.now, std::min(host.clock.granted, GrantLimit(host)));
}

}  // namespace

SdlDevice::SdlDevice(const WindowStart& start, WindowScale scale)
    : host_(std::make_unique<SdlHost>()) {
  SdlHost& host = *host_;
  host.start = start;
  host.scale = scale;
  CatchStopSignals();
  host.terminal = HasTerminal();
  // A whole second, as a recording names it; the PC's clock moves in
  // steps of a tick anyway.
  host.clock.dayStart = LocalTimeOfDay() / 1000000 * 1000000;
  const std::tm local = LocalNow();
  host.today = {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

SdlDevice::~SdlDevice() {
  CloseSpeaker(host_->speaker);
  if (host_->presentLog) std::fclose(host_->presentLog);
  if (host_->windowOpen) CloseGameWindow(host_->window);
  LeaveRawMode(host_->terminalInput);
  SDL_Quit();
}

void SdlDevice::LogPresents(const std::string& path) {
  if (host_->presentLog) std::fclose(host_->presentLog);
  host_->presentLog = std::fopen(path.c_str(), "w");
}

std::int64_t SdlDevice::StartTimeOfDay() const { return host_->clock.dayStart; }

void SdlDevice::Record(Recorder& recorder) { RecordInto(host_->clock, recorder); }

void SdlDevice::Replay(ReplayReader& script) {
  host_->replay = &script;
  host_->clock.dayStart = script.ClockStart();
  host_->today = script.Date();
}

std::optional<WindowStart> SdlDevice::WindowNow() const {
  if (!host_->windowOpen) return std::nullopt;
  return WindowStanding(host_->window);
}

void SdlDevice::Attach(Machine& pc) {
  host_->clock.outOfTime = [this](Machine& game) { EndSlice(*host_, game); };
  machine_ = &pc;
}

std::int64_t SdlDevice::Now() { return host_->clock.now; }

std::int64_t SdlDevice::TimeOfDay() { return ReadTimeOfDay(host_->clock, *machine_); }

CalendarDate SdlDevice::Today() { return host_->today; }

void SdlDevice::WaitUntil(Machine& pc, std::int64_t moment) {
  kelvarin::WaitUntil(host_->clock, pc, moment);
}

// Input comes in only at the end of a slice, as in the harness between two
// `run`s, so a game in the window is a script of grants and input.
void SdlDevice::PumpInput(Machine&) {}

void SdlDevice::WarpPointer(int x, int y) {
  SdlHost& host = *host_;
  // A replay's pointer is the recorded one; the player's stays where it is.
  if (host.replay || !host.windowOpen || !HasPointer(host.window)) return;
  // Motion from before the move would take the cursor back where it was.
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_MOUSEMOTION);
  std::erase_if(host.events, [](const SDL_Event& e) { return e.type == SDL_MOUSEMOTION; });
  const ScreenPoint p = ScreenToWindow(PointerView(host.window), x, y);
  SDL_WarpMouseInWindow(host.window.window, p.x, p.y);
}

void SdlDevice::StartTone(int frequency, double durationTicks) {
  PlayTone(host_->speaker, RealMomentOfNow(*host_), frequency, durationTicks / TicksPerSecond);
}

void SdlDevice::Bell() {
  PlayTone(host_->speaker, RealMomentOfNow(*host_), BellFrequency, BellSeconds);
}

void SdlDevice::CharacterScreenChanged(const CharacterScreen& screen) {
  SdlHost& host = *host_;
  const std::vector<std::string> lines = NewLines(host.echo, screen);
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  host.boxWaiting = !screen.lines.empty() && (host.boxWaiting || !lines.empty());
  host.boxText = ScreenText(screen);
}

}  // namespace kelvarin
