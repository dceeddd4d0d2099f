#include "hosts/web/web_device.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "hosts/common/gamepad.h"
#include "hosts/common/speaker_synth.h"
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
EM_JS(void, kelvarin_today, (int* date), { KelvarinPage.today(date); });
// A sleep of ms at most; below 0, until input or the player's coming back.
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
EM_JS(bool, kelvarin_gamepad, (bool* held, double* stick),
      { return KelvarinPage.gamepad(held, stick); });
EM_JS(void, kelvarin_tell, (const char* text), { KelvarinPage.tell(UTF8ToString(text)); });
EM_JS(void, kelvarin_page_start,
      (int character, int namedKey, int pointer, int press, double level, double highPassHz,
       double lowPassHz, double rampSeconds),
      {
        KelvarinPage.start(
            {Character : character, NamedKey : namedKey, Pointer : pointer, Press : press}, {
              level : level,
              highPassHz : highPassHz,
              lowPassHz : lowPassHz,
              rampSeconds : rampSeconds
            });
      });

namespace kelvarin {

namespace {

// The page's input, by kind: the page is told the numbers by name when the
// host starts, so that both sides read them from here.
enum class PageEvent { None = 0, Character = 1, NamedKey = 2, Pointer = 3, Press = 4 };

constexpr int Kind(PageEvent event) { return static_cast<int>(event); }

// A sleep that only input or the player's coming back ends.
constexpr double SleepUntilWoken = -1;

// Swaps red and blue and sets alpha to opaque, so that the little-endian word lies in memory as R,
// G, B, A: 0x112233 becomes 0xFF332211, the bytes 11 22 33 FF.
std::uint32_t Rgba(std::uint32_t rgb) {
  return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

}  // namespace

WebDevice::WebDevice() {
  UseClock(clock_);
  slices_.realBase = RealNow();
  clock_.dayStart = static_cast<std::int64_t>(kelvarin_time_of_day_ms()) * 1000;
  clock_.outOfTime = [this](Machine& pc) { EndSlice(slices_, clock_, pc, *this); };
  int date[3];  // month, day, year
  kelvarin_today(date);
  today_ = {date[0], date[1], date[2]};
  kelvarin_page_start(Kind(PageEvent::Character), Kind(PageEvent::NamedKey),
                      Kind(PageEvent::Pointer), Kind(PageEvent::Press), SpeakerLevel,
                      SpeakerHighPassHz, SpeakerLowPassHz, SpeakerRampSeconds);
}

void WebDevice::ReportEnd(int code) { kelvarin_ended(code); }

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

// The page's clock, in microseconds.
std::int64_t WebDevice::RealNow() { return static_cast<std::int64_t>(kelvarin_clock_ms() * 1000); }

// What the player would see change goes to the page, only its rectangle, as
// RGBA bytes (the character screen shows as text instead); the slice's tones
// at their moments.
void WebDevice::Present(Machine& pc, std::int64_t now) {
  const PresentNow present = TakePresent(presenter_, pc, now);
  if (present.due && !pc.surface.graphicsMode) {
    kelvarin_present(nullptr, 0, 0, 0, 0);
  } else if (present.due) {
    const PixelRect area =
        present.whole ? PixelRect{0, 0, ScreenWidth, ScreenHeight} : present.changed;
    rgba_.resize(static_cast<std::size_t>(area.w) * area.h);
    auto out = rgba_.begin();
    for (int y = area.y; y < area.y + area.h; ++y) {
      const auto row =
          presenter_.frame.begin() + static_cast<std::ptrdiff_t>(y) * ScreenWidth + area.x;
      out = std::transform(row, row + area.w, out, Rgba);
    }
    kelvarin_present(rgba_.data(), area.x, area.y, area.w, area.h);
  }
  for (const PendingTone& tone : tones_)
    kelvarin_tone(tone.frequency, tone.seconds, static_cast<double>(clock_.now - tone.at) / 1e6);
  tones_.clear();
}

bool WebDevice::Away() { return kelvarin_away(); }

// While the game only waits for input, the page sleeps until input comes
// once what the player sees is shown; but not with a gamepad connected,
// which wakes nothing (the page must look at it).
bool WebDevice::MayRest(const Machine& pc) {
  resting_ = !padConnected_ && !MayHaveChanged(presenter_.shown, pc.surface, pc.mouse);
  return resting_;
}

// The gamepad the page sees (the Gamepad API's standard buttons), through
// the one mapping of every host; what it is choosing goes to the page's
// status line.
void WebDevice::DeliverGamepad(Machine& pc) {
  bool held[PadButtonCount] = {};
  double stick[2] = {};
  padConnected_ = kelvarin_gamepad(held, stick);
  if (!padConnected_) return;
  PadState state;
  for (std::size_t i = 0; i < PadButtonCount; ++i)
    SetHeld(state, static_cast<PadButton>(i), held[i]);
  state.stickX = stick[0];
  state.stickY = stick[1];
  const std::int64_t now = RealNow();
  const PadContext context = PadContextOf(pc);
  const std::vector<HostInput> inputs =
      MapGamepad(pad_, state, context, padLookedAt_ == 0 ? 0 : now - padLookedAt_);
  padLookedAt_ = now;
  for (const HostInput& input : inputs) kelvarin::DeliverInput(clock_, pc, input);
  const std::string prompt = PadPrompt(pad_, PadContextOf(pc));
  if (prompt != padPrompt_) kelvarin_tell(prompt.c_str());
  padPrompt_ = prompt;
}

std::int64_t WebDevice::WakeMoment(const Machine& pc, std::int64_t sliceEnd) {
  return PresentWake(presenter_, pc, sliceEnd);
}

// Away, the page sleeps until the player is back; resting, until input
// comes (a page hears no stop signal, so it needs no wake-up meanwhile).
void WebDevice::SleepUntil(std::int64_t moment) {
  if (kelvarin_away()) {
    do kelvarin_sleep(SleepUntilWoken);
    while (kelvarin_away());
    return;
  }
  if (resting_) {
    resting_ = false;
    kelvarin_sleep(SleepUntilWoken);
    return;
  }
  kelvarin_sleep(static_cast<double>(std::max<std::int64_t>(0, moment - RealNow())) / 1000);
}

void WebDevice::DeliverInput(Machine& pc) {
  int values[3];
  char name[16];
  for (;;) {
    const auto event = static_cast<PageEvent>(kelvarin_next_event(values, name, sizeof name));
    Keystroke key;
    switch (event) {
      case PageEvent::None:
        DeliverGamepad(pc);
        return;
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
