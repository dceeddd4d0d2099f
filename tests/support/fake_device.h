// A host for unit tests: time passes only in waits and never blocks, input
// comes from what the test queues, tones are recorded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device.h"
#include "platform/machine.h"

namespace kelvarin::testing {

class FakeDevice : public Device {
 public:
  std::int64_t now = 0;                           // microseconds
  std::int64_t dayStart = 12LL * 3600 * 1000000;  // the wall clock at now = 0
  CalendarDate date;
  std::vector<std::pair<int, double>> tones;  // frequency, duration in ticks
  int bells = 0;
  std::vector<std::string> consoleLines;
  int warpX = -1, warpY = -1;
  // Keystrokes handed to the keyboard buffer one at a time, each once the
  // clock has reached its moment.
  struct Timed {
    std::int64_t at;
    Keystroke key;
  };
  std::vector<Timed> pendingKeys;
  // Each read of the wall clock is counted and may take time (the headless
  // host's reads take 50 microseconds), so that loops that reseed from the
  // clock can see it change.
  int timeOfDayReads = 0;
  std::int64_t timeOfDayCost = 0;  // microseconds
  // Called at every wait, once the clock has moved: a test's look at the
  // screen as it stands, or its input at a moment.
  std::function<void(Machine&)> onWait;

  std::int64_t Now() override { return now; }
  // The read takes its time first, so the time of day is always dayStart
  // ahead of now.
  std::int64_t TimeOfDay() override {
    ++timeOfDayReads;
    now += timeOfDayCost;
    return dayStart + now;
  }
  CalendarDate Today() override { return date; }
  void WaitUntil(Machine& pc, std::int64_t moment) override {
    if (moment > now) now = moment;
    if (onWait) onWait(pc);
    DeliverDueKeys(pc);
  }
  void DeliverDueKeys(Machine& pc) {
    std::vector<Timed> later;
    for (const Timed& t : pendingKeys) {
      if (t.at <= now)
        DeliverKey(pc.keyboard, t.key);
      else
        later.push_back(t);
    }
    pendingKeys.swap(later);
  }
  void WarpPointer(int x, int y) override {
    warpX = x;
    warpY = y;
  }
  void StartTone(int frequency, double durationTicks) override {
    tones.emplace_back(frequency, durationTicks);
  }
  void Bell() override { ++bells; }
  void CharacterScreenChanged(const CharacterScreen& screen) override {
    consoleLines = screen.lines;
  }
};

}  // namespace kelvarin::testing
