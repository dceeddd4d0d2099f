/*
 * Joins the emulated PC's virtual clock to the page's script. The constructor sets the clock's
 * bases from the page and hooks its outOfTime, so that running past the granted time calls
 * EndSlice, which drives this object through its SliceSteps methods. Tones started while the game
 * runs wait in tones_, stamped with clock_.now, until Present hands them over. Times are
 * microseconds on this side and milliseconds or seconds on the page's, so each crossing converts.
 */
#include "hosts/web/web_device.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "hosts/common/speaker_synth.h"
#include "platform/character_screen.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/machine.h"

// The page's side of the host (page.js): what it is asked to do and how its
// input is read.
EM_JS(double, kelvarin_clock_ms, (), { return performance.now(); });
// Local time since midnight: 13:05:02.250 gives 47102 * 1000 + 250 = 47102250.
EM_JS(double, kelvarin_time_of_day_ms, (), {
  const d = new Date();
  return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
});
// Packs the local date into one int as year, month, day; getMonth counts from 0, hence the + 1. 9
// March 2024 gives 20240309.
EM_JS(int, kelvarin_date, (), {
  const d = new Date();
  return (d.getFullYear() * 100 + d.getMonth() + 1) * 100 + d.getDate();
});
// The await suspends the C++ stack until the page's promise settles, which lets the browser run
// meanwhile.
EM_ASYNC_JS(void, kelvarin_sleep, (double ms), { await KelvarinPage.sleep(ms); });
EM_JS(int, kelvarin_next_event, (int* values, char* name, int nameSize),
      { return KelvarinPage.nextEvent(values, name, nameSize); });
// The page gets a view into the program's memory, not a copy: the next picture overwrites the same
// pixels.
EM_JS(void, kelvarin_present, (const void* rgba, int width, int height), {
  KelvarinPage.present(rgba ? HEAPU8.subarray(rgba, rgba + width * height * 4) : null, width,
                       height);
});
EM_JS(void, kelvarin_show_console, (const char* text),
      { KelvarinPage.showConsole(UTF8ToString(text)); });
EM_JS(void, kelvarin_tone, (double frequency, double seconds, double agoSeconds),
      { KelvarinPage.tone(frequency, seconds, agoSeconds); });
EM_JS(void, kelvarin_ended, (int code), { KelvarinPage.ended(code); });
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
  // The callback holds this, so the device must stay where it was built for as long as the clock
  // can call it.
  clock_.outOfTime = [this](Machine& pc) { EndSlice(slices_, clock_, pc, *this); };
  const int date = kelvarin_date();
  // Unpacks month, day, year: 20240309 gives 3, 9, 2024.
  today_ = {date / 100 % 100, date % 100, date / 10000};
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

// The picture goes to the page when what the player sees changed, the
// slice's tones at their moments.
void WebDevice::Present(Machine& pc, std::int64_t now) {
  if (TakePresent(presenter_, pc, now).due) {
    const Frame& frame = presenter_.frame;
    rgba_.resize(frame.size());
    std::transform(frame.begin(), frame.end(), rgba_.begin(), Rgba);
    // Outside graphics mode there is no picture to send, and the page gets null in its place.
    kelvarin_present(pc.surface.graphicsMode ? rgba_.data() : nullptr, ScreenWidth, ScreenHeight);
  }
  // Tones go out even when no picture is due. Each carries its age in virtual time: one stamped
  // 16000 microseconds before clock_.now is 0.016 seconds ago.
  for (const PendingTone& tone : tones_)
    kelvarin_tone(tone.frequency, tone.seconds, static_cast<double>(clock_.now - tone.at) / 1e6);
  tones_.clear();
}

std::int64_t WebDevice::WakeMoment(const Machine& pc, std::int64_t sliceEnd) {
  return PresentWake(presenter_, pc, sliceEnd);
}

void WebDevice::SleepUntil(std::int64_t moment) {
  // A moment already past is clamped to a sleep of 0, never a negative one.
  kelvarin_sleep(static_cast<double>(std::max<std::int64_t>(0, moment - RealNow())) / 1000);
}

void WebDevice::DeliverInput(Machine& pc) {
  int values[3];
  char name[16];
  // Empties the page's queue, in order, until it answers None.
  for (;;) {
    const auto event = static_cast<PageEvent>(kelvarin_next_event(values, name, sizeof name));
    Keystroke key;
    switch (event) {
      case PageEvent::None:
        return;
      case PageEvent::Character:
        // Qualified, because the member of the same name hides the free function.
        kelvarin::DeliverInput(clock_, pc,
                               KeyInput(KeystrokeForCharacter(static_cast<char>(values[0]))));
        break;
      case PageEvent::NamedKey:
        // A name that stands for no keystroke is dropped.
        if (KeystrokeForName(name, key)) kelvarin::DeliverInput(clock_, pc, KeyInput(key));
        break;
      case PageEvent::Pointer:
        kelvarin::DeliverInput(clock_, pc, PointerInput(values[0], values[1]));
        break;
      case PageEvent::Press:
        // The pointer moves first, so that the press lands where the player pressed.
        kelvarin::DeliverInput(clock_, pc, PointerInput(values[0], values[1]));
        kelvarin::DeliverInput(clock_, pc, PressInput(values[2] == 0 ? LeftButton : RightButton));
        break;
    }
  }
}

}  // namespace kelvarin
