#include "hosts/web/web_device.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "hosts/common/away.h"
#include "platform/character_screen.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/machine.h"

// The page's side of the host (page.js): what it is asked to do and how its
// input is read.
EM_JS(double, kelvarin_clock_ms, (), { return performance.now(); });
EM_JS(double, kelvarin_time_of_day_ms, (), {
  const d = new Date();
  return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
});
EM_JS(int, kelvarin_date, (), {
  const d = new Date();
  return (d.getFullYear() * 100 + d.getMonth() + 1) * 100 + d.getDate();
});
EM_ASYNC_JS(void, kelvarin_sleep, (double ms),
            { await KelvarinPage.sleep(ms < 0 ? Infinity : ms); });
EM_JS(int, kelvarin_next_event, (int* values, char* name, int nameSize),
      { return KelvarinPage.nextEvent(values, name, nameSize); });
EM_JS(void, kelvarin_present, (const void* rgba, int x, int y, int width, int height), {
  KelvarinPage.present(rgba ? HEAPU8.subarray(rgba, rgba + width * height * 4) : null, x, y, width,
                       height);
});
EM_JS(void, kelvarin_show_console, (const char* text),
      { KelvarinPage.showConsole(UTF8ToString(text)); });
EM_JS(void, kelvarin_tone, (double frequency, double seconds, double agoSeconds),
      { KelvarinPage.tone(frequency, seconds, agoSeconds); });
EM_JS(void, kelvarin_ended, (int code), { KelvarinPage.ended(code); });
EM_JS(bool, kelvarin_away, (), { return KelvarinPage.away(); });

namespace kelvarin {

namespace {

// A slice of real time lasts one display frame; a slice never grants more
// than LongestSliceMicros: a hidden tab or a stopped page never makes the
// game jump.
constexpr double SliceMs = 1000.0 / 60;
// A sleep that only input or the player's coming back ends.
constexpr double SleepUntilWoken = -1;
// The game waits for input alone (nothing timed on screen) once it has gone
// this long with no wait but looks at the input, without reading the clock,
// changing the picture or sounding a tone, and no input came: longer than
// any run of input looks the game counts, so that it is waiting for the
// player and nothing else.
constexpr std::int64_t StillMicros = 100000;
// The console bell: a short beep.
constexpr double BellFrequency = 800;
constexpr double BellSeconds = 0.15;

enum class PageEvent { None = 0, Character = 1, NamedKey = 2, Pointer = 3, Press = 4 };

std::uint32_t Rgba(std::uint32_t rgb) {
  return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

}  // namespace

WebDevice::WebDevice() : realBaseMs_(kelvarin_clock_ms()) {
  clock_.dayStart = static_cast<std::int64_t>(kelvarin_time_of_day_ms()) * 1000;
  const int date = kelvarin_date();
  date_ = {date / 100 % 100, date % 100, date / 10000};
}

void WebDevice::ReportEnd(int code) { kelvarin_ended(code); }

void WebDevice::Attach(Machine& pc) {
  machine_ = &pc;
  clock_.outOfTime = [this](Machine& game) { EndSlice(game); };
}

std::int64_t WebDevice::Now() { return clock_.now; }

std::int64_t WebDevice::TimeOfDay() {
  timed_ = true;
  return ReadTimeOfDay(clock_, *machine_);
}

CalendarDate WebDevice::Today() { return date_; }

void WebDevice::WaitUntil(Machine& pc, std::int64_t moment) {
  longWait_ = moment > clock_.now + InputLookMicros;
  kelvarin::WaitUntil(clock_, pc, moment);
}

// The page's input is taken at the end of each slice, where the game waits.
void WebDevice::PumpInput(Machine&) {}

// A page cannot move the browser's pointer; the driver keeps its own place.
void WebDevice::WarpPointer(int, int) {}

void WebDevice::StartTone(int frequency, double durationTicks) {
  tones_.push_back({clock_.now, static_cast<double>(frequency), durationTicks / TicksPerSecond});
}

void WebDevice::Bell() { tones_.push_back({clock_.now, BellFrequency, BellSeconds}); }

void WebDevice::CharacterScreenChanged(const CharacterScreen& screen) {
  std::string text;
  for (const std::string& line : screen.lines) text += line + "\n";
  kelvarin_show_console(text.c_str());
}

// Grants the real time that has passed since the last grant, as every host
// that follows real time does, on the page's clock in microseconds.
void WebDevice::GrantRealTime() {
  auto realBase = static_cast<std::int64_t>(realBaseMs_ * 1000);
  kelvarin::GrantRealTime(clock_, realBase, static_cast<std::int64_t>(kelvarin_clock_ms() * 1000));
  realBaseMs_ = static_cast<double>(realBase) / 1000;
}

// The end of a slice: the game has used its grant. The input that came
// meanwhile is delivered at this moment, the picture goes to the page when it
// changed and the slice's tones at their moments; then the game sleeps until
// the next display frame or the next input, and the real time that passed is
// granted. While the page is away, or while the game has only waited for
// input for a while, the page sleeps until the player is back or input
// comes, and that time is never granted.
void WebDevice::EndSlice(Machine& pc) {
  const bool input = DeliverInput(pc);
  Present(pc);
  for (const PendingTone& tone : tones_)
    kelvarin_tone(tone.frequency, tone.seconds, static_cast<double>(clock_.now - tone.at) / 1e6);
  const bool still =
      !input && !timed_ && !longWait_ && tones_.empty() && pc.surface.revision == sliceSurface_;
  tones_.clear();
  timed_ = false;
  sliceSurface_ = pc.surface.revision;
  if (!still) stillSince_ = clock_.now;
  if (kelvarin_away() || clock_.now - stillSince_ >= StillMicros) {
    do kelvarin_sleep(SleepUntilWoken);
    while (kelvarin_away());
    auto realBase = static_cast<std::int64_t>(realBaseMs_ * 1000);
    LeaveOutTimeAway(clock_, realBase, static_cast<std::int64_t>(kelvarin_clock_ms() * 1000));
    realBaseMs_ = static_cast<double>(realBase) / 1000;
    stillSince_ = clock_.now;
  } else {
    const double now = kelvarin_clock_ms();
    if (now >= sliceEndMs_) sliceEndMs_ = now + SliceMs;
    kelvarin_sleep(sliceEndMs_ - now);
  }
  GrantRealTime();
}

// What the player would see change goes to the page, as in the window: only
// the changed rectangle, as RGBA bytes, and nothing when nothing changed. The
// character screen shows as text instead of the picture.
void WebDevice::Present(const Machine& pc) {
  if (frame_.empty()) RenderFrame(pc.surface, pc.mouse, frame_);
  const bool modeChanged = !shown_.valid || shown_.graphicsMode != pc.surface.graphicsMode;
  const PixelRect changed = TakeChanges(shown_, pc.surface, pc.mouse);
  if (!pc.surface.graphicsMode) {
    if (modeChanged) kelvarin_present(nullptr, 0, 0, 0, 0);
    return;
  }
  if (IsEmpty(changed)) return;
  RenderFrameArea(pc.surface, pc.mouse, changed, frame_);
  rgba_.resize(static_cast<std::size_t>(changed.w) * changed.h);
  auto out = rgba_.begin();
  for (int y = changed.y; y < changed.y + changed.h; ++y) {
    const auto row = frame_.begin() + static_cast<std::ptrdiff_t>(y) * ScreenWidth + changed.x;
    out = std::transform(row, row + changed.w, out, Rgba);
  }
  kelvarin_present(rgba_.data(), changed.x, changed.y, changed.w, changed.h);
}

bool WebDevice::DeliverInput(Machine& pc) {
  int values[3];
  char name[16];
  for (bool delivered = false;; delivered = true) {
    const auto event = static_cast<PageEvent>(kelvarin_next_event(values, name, sizeof name));
    Keystroke key;
    switch (event) {
      case PageEvent::None:
        return delivered;
      case PageEvent::Character:
        kelvarin::DeliverInput(clock_, pc,
                               KeyInput(KeystrokeForCharacter(static_cast<char>(values[0]))));
        break;
      case PageEvent::NamedKey:
        if (KeystrokeForName(name, key)) kelvarin::DeliverInput(clock_, pc, KeyInput(key));
        break;
      case PageEvent::Pointer:
        kelvarin::DeliverInput(clock_, pc, PointerInput(values[0], values[1]));
        break;
      case PageEvent::Press:
        kelvarin::DeliverInput(clock_, pc, PointerInput(values[0], values[1]));
        kelvarin::DeliverInput(clock_, pc, PressInput(values[2] == 0 ? LeftButton : RightButton));
        break;
    }
  }
}

}  // namespace kelvarin
