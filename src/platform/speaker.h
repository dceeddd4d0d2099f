// The PC speaker: a tone waits until the tones before it have ended, then
// starts, and the call returns while it sounds.
#pragma once

#include <cstdint>

namespace kelvarin {

struct Machine;

struct Speaker {
  std::int64_t busyUntil = 0;  // host microseconds at which the last tone ends
};

// frequency in Hz, duration in clock ticks (1/18.2 s).
void Tone(Machine& pc, int frequency, double duration);
// The console bell.
void Beep(Machine& pc);

}  // namespace kelvarin
