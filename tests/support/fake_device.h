// A host for unit tests: time passes only in waits and never blocks, input
// comes from what the test queues, tones are recorded. A game that goes on
// looking at the input long after the test's input has run out waits for
// what never comes: the test fails then, naming the wait.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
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
  // The virtual time the game may spend doing nothing but look at the
  // input while none is queued, far past any wait a test plays out.
  std::int64_t quietLookBudget = 10LL * 60 * 1000000;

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
    if (!looking_) quietSince_ = now;
  }
  // Thrown out of the game, so that the test ends in milliseconds with the
  // wait named rather than spinning until it times out.
  void LookAtInput(Machine& pc) override {
    looking_ = true;
    Device::LookAtInput(pc);
    looking_ = false;
    if (!pendingKeys.empty() || !pc.keyboard.keys.empty() || pc.mouse.presses[LeftButton] != 0 ||
        pc.mouse.presses[RightButton] != 0)
      quietSince_ = now;
    else if (now - quietSince_ > quietLookBudget)
      throw std::runtime_error("the game looked at the input for " +
                               std::to_string((now - quietSince_) / 1000000) +
                               " s with none queued, waiting for " + WaitName(pc.keyboard));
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

 private:
  static std::string WaitName(const KeyboardBuffer& keyboard) {
    switch (keyboard.asked) {
      case KeysAsked::Initials:
        return "the initials";
      case KeysAsked::OneOf:
        return "one of the keys \"" + keyboard.choices + "\"";
      case KeysAsked::Anything:
        break;
    }
    return "any key or press";
  }

  bool looking_ = false;
  std::int64_t quietSince_ = 0;
};

}  // namespace kelvarin::testing
