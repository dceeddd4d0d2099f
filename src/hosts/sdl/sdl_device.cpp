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

#include "hosts/common/away.h"
#include "hosts/common/console_echo.h"
#include "hosts/common/frame.h"
#include "hosts/common/host_clock.h"
#include "hosts/common/real_time_slice.h"
#include "hosts/common/recording.h"
#include "hosts/common/replay_script.h"
#include "hosts/common/scaler.h"
#include "hosts/common/screenshot.h"
#include "hosts/common/speaker_synth.h"
#include "hosts/common/stop_signals.h"
#include "hosts/common/terminal.h"
#include "hosts/common/virtual_clock.h"
#include "hosts/png/png.h"
#include "hosts/sdl/message_box.h"
#include "hosts/sdl/sdl_gamepad.h"
#include "hosts/sdl/sdl_keys.h"
#include "hosts/sdl/sdl_speaker.h"
#include "hosts/sdl/sdl_window.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/program_end.h"

namespace kelvarin {

// A saved screenshot's name stays in the window's title this long.
constexpr std::int64_t SavedTitleMicros = 2000000;
// A window manager frames a new window within this time.
constexpr std::int64_t FramingMicros = 2000000;

struct SdlHost final : SliceSteps {
  WindowStart start;
  WindowScale scale = WindowScale::Sharp;
  HostClock real;
  VirtualClock clock;
  RealTimeSlices slices;
  std::deque<SDL_Event> events;          // taken from the window system while the host slept
  const ReplayScript* replay = nullptr;  // played back instead of the player's input
  std::size_t replayNext = 0;            // its next input
  bool replayOver = false;

  bool windowOpen = false;
  GameWindow window;
  Presenter presenter;
  std::int64_t titleUntil = 0;     // real micros: the title names a saved screenshot until then
  std::string title = "Kelvarin";  // the title the window has, but for a screenshot's name
  Presence presence;
  std::int64_t framedBy = 0;  // real micros: a window manager frames the window by then, if at all
  SdlPads pads;
  std::FILE* presentLog = nullptr;  // a line for every present, when asked for

  SdlSpeaker speaker;

  ConsoleEcho echo;
  bool terminal = false;
  TerminalInput terminalInput;
  bool boxWaiting = false;  // the character screen has news for the message box
  std::string boxText;

  std::int64_t RealNow() override { return Micros(real); }
  void DeliverInput(Machine& pc) override;
  void Present(Machine& pc, std::int64_t now) override;
  std::int64_t WakeMoment(const Machine& pc, std::int64_t sliceEnd) override;
  void SleepUntil(std::int64_t moment) override;
  std::int64_t GrantLimit() override;
  bool Away() override { return IsAway(presence); }
  bool MayRest(const Machine& pc) override;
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
  host.presenter.redraw = true;
  host.framedBy = Micros(host.real) + FramingMicros;
  StartPads(host.pads);
  host.slices.frameMicros = host.presenter.frameMicros = DisplayFrameMicros(host.window);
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
  const PresentNow present = TakePresent(host.presenter, pc, now);
  if (!present.due) return;
  PresentFrame(host.window, host.presenter.frame, present.changed, present.whole);
  if (host.presentLog) LogPresent(host, present.changed);
}

// What the player sees at 4:3 through the window's sharp scaler: at the
// size of the window's 4:3 view, at least 640 x 480.
bool WriteScreenshot(const SdlHost& host, const Machine& pc, const std::string& path) {
  int width = 0, height = 0;
  SDL_GetWindowSize(host.window.window, &width, &height);
  ViewRect view = FitView(width, height);
  if (view.w < LogicalWidth) view = {0, 0, LogicalWidth, LogicalHeight};
  Frame frame;
  RenderFrame(pc.surface, pc.mouse, frame);
  Frame picture(static_cast<std::size_t>(view.w) * view.h);
  Scale(SharpScaler(view.w, view.h), frame, {0, 0, view.w, view.h}, picture.data(), view.w);
  return WritePng(path, picture.data(), view.w, view.h);
}

// The title says when the game stands still for the player being away,
// what the gamepad is choosing, or that a replay has ended.
std::string WindowTitle(const SdlHost& host, const Machine& pc) {
  if (IsAway(host.presence)) return "Kelvarin: paused";
  if (host.replayOver) return "Kelvarin: the replay has ended";
  const std::string prompt =
      host.pads.open.empty() ? "" : PadPrompt(host.pads.mapping, PadContextOf(pc));
  return prompt.empty() ? "Kelvarin" : "Kelvarin: " + prompt;
}

// What the player sees, at 4:3 as the sharp window shows it, into the next
// free kelvarin-NNN.png; the title names it for a while.
void SaveScreenshot(SdlHost& host, const Machine& pc) {
  const std::filesystem::path path = NextScreenshotPath(".");
  if (path.empty() || !WriteScreenshot(host, pc, path.string())) {
    std::fprintf(stderr, "Kelvarin could not save a screenshot\n");
    return;
  }
  SDL_SetWindowTitle(host.window.window, ("Saved " + path.filename().string()).c_str());
  host.titleUntil = Micros(host.real) + SavedTitleMicros;
}

// The title as the host stands, once a screenshot's name has been shown
// long enough.
void UpdateTitle(SdlHost& host, const Machine& pc, std::int64_t now) {
  if (host.titleUntil != 0 && now < host.titleUntil) return;
  std::string title = WindowTitle(host, pc);
  if (host.titleUntil == 0 && title == host.title) return;
  host.titleUntil = 0;
  host.title = std::move(title);
  SDL_SetWindowTitle(host.window.window, host.title.c_str());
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

// Focus and minimising tell whether the player is there. The first moves
// are the window manager framing the window.
void HandleWindowEvent(SdlHost& host, const SDL_WindowEvent& event) {
  host.presenter.redraw = true;
  if (!host.window.framed && Micros(host.real) < host.framedBy)
    host.window.framed = KeepFrameOnDisplays(host.window.window);
  switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      host.presence.focused = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      host.presence.focused = false;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      host.presence.minimised = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      host.presence.minimised = false;
      break;
    default:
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
      HandleWindowEvent(host, event.window);
      break;
    case SDL_RENDER_TARGETS_RESET:
      host.presenter.redraw = true;
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      HandlePadEvent(host.pads, event);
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
  const ReplayScript& script = *host.replay;
  while (host.replayNext < script.inputs.size() &&
         script.inputs[host.replayNext].at <= host.clock.now)
    DeliverInput(host.clock, pc, script.inputs[host.replayNext++].input);
  if (host.replayOver || host.replayNext < script.inputs.size() || host.clock.now < script.end)
    return;
  if (script.quits) throw ProgramEnd{0, ""};
  host.replayOver = true;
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

// The gamepad's input, looked at once a slice; none while a replay plays.
void DeliverPad(SdlHost& host, Machine& pc) {
  const std::int64_t now = Micros(host.real);
  if (host.pads.open.empty() || host.replay || IsAway(host.presence)) return;
  for (const HostInput& input : MapGamepad(host.pads.mapping, ReadPads(host.pads), PadContextOf(pc),
                                           now - host.pads.lastLook))
    Deliver(host, pc, input);
  host.pads.lastLook = now;
}

// The real moment at which virtual now came due.
std::int64_t RealMomentOfNow(const SdlHost& host) { return host.slices.realBase + host.clock.now; }

}  // namespace

// The input of the slice: the window's events, or the terminal's keys or
// the message box while no window is open; a replay's input at its moment.
// A stop signal ends the program as closing the window does.
void SdlHost::DeliverInput(Machine& pc) {
  if (StopAsked()) throw ProgramEnd{0, ""};
  if (!windowOpen && pc.surface.graphicsMode) OpenWindow(*this);
  if (windowOpen) {
    DeliverEvents(*this, pc);
    DeliverPad(*this, pc);
  } else {
    ServiceConsole(*this, pc);
  }
  if (replay) DeliverReplay(*this, pc);
}

void SdlHost::Present(Machine& pc, std::int64_t now) {
  if (windowOpen) {
    PresentChanges(*this, pc, now);
    UpdateTitle(*this, pc, now);
  }
  StartOpeningSpeaker(speaker, real);
  HoldSpeaker(speaker, IsAway(presence));
}

// Asleep until input comes only with the window open, nothing to present,
// no screenshot's name to take back, no replay, and no gliding pointer.
bool SdlHost::MayRest(const Machine& pc) {
  constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::max();
  return windowOpen && !replay && titleUntil == 0 && PresentWake(presenter, pc, Never) == Never &&
         !(!pads.open.empty() && PadGliding(ReadPads(pads)));
}

std::int64_t SdlHost::WakeMoment(const Machine& pc, std::int64_t sliceEnd) {
  return windowOpen ? PresentWake(presenter, pc, sliceEnd) : sliceEnd;
}

void SdlHost::SleepUntil(std::int64_t moment) {
  const std::int64_t micros = moment - Micros(real);
  if (micros <= 0) return;
  if (windowOpen) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>((micros + 999) / 1000)))
      events.push_back(event);
  } else if (terminal) {
    WaitForTerminal(micros);
  } else {
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
  }
}

// A replay grants no time beyond its next input's moment and its end, so
// that each input comes at its moment.
std::int64_t SdlHost::GrantLimit() {
  if (!replay) return std::numeric_limits<std::int64_t>::max();
  const ReplayScript& script = *replay;
  return replayNext < script.inputs.size() ? script.inputs[replayNext].at : script.end;
}

SdlDevice::SdlDevice(const WindowStart& start, WindowScale scale)
    : host_(std::make_unique<SdlHost>()) {
  SdlHost& host = *host_;
  UseClock(host.clock);
  host.start = start;
  host.scale = scale;
  host.clock.outOfTime = [&host](Machine& pc) { EndSlice(host.slices, host.clock, pc, host); };
  CatchStopSignals();
  // SDL would turn them into a quit event, which nothing reads while the
  // window is not open.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  host.terminal = HasTerminal();
  // A whole second, as a recording names it; the PC's clock moves in
  // steps of a tick anyway.
  host.clock.dayStart = LocalTimeOfDay() / 1000000 * 1000000;
  const std::tm local = LocalNow();
  today_ = {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

SdlDevice::~SdlDevice() {
  CloseSpeaker(host_->speaker);
  StopPads(host_->pads);
  if (host_->presentLog) std::fclose(host_->presentLog);
  if (host_->windowOpen) CloseGameWindow(host_->window);
  LeaveRawMode(host_->terminalInput);
  SDL_Quit();
}

void SdlDevice::PauseWhenAway(bool pause) { host_->presence.pauseWhenAway = pause; }

void SdlDevice::LogPresents(const std::string& path) {
  if (host_->presentLog) std::fclose(host_->presentLog);
  host_->presentLog = std::fopen(path.c_str(), "w");
}

std::int64_t SdlDevice::StartTimeOfDay() const { return host_->clock.dayStart; }

void SdlDevice::Record(Recorder& recorder) { RecordInto(host_->clock, recorder); }

void SdlDevice::Replay(const ReplayScript& script) {
  host_->replay = &script;
  host_->clock.dayStart = script.clockStart;
  today_ = script.date;
}

std::optional<WindowStart> SdlDevice::WindowNow() const {
  if (!host_->windowOpen) return std::nullopt;
  return WindowStanding(host_->window);
}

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
