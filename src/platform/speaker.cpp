// The PC speaker: tones play one after another while the program goes on.
#include "platform/speaker.h"

#include <cmath>

#include "platform/machine.h"

namespace kelvarin {

void Tone(Machine& pc, int frequency, double duration) {
  Speaker& speaker = pc.speaker;
  // A tone that had to wait starts where the one before it ends, however
  // late the wait woke, so a melody keeps its time.
  std::int64_t start = pc.device.Now();
  if (start < speaker.busyUntil) {
    while (pc.device.Now() < speaker.busyUntil) pc.device.WaitUntil(pc, speaker.busyUntil);
    start = speaker.busyUntil;
  }
  pc.device.StartTone(frequency, duration);
  speaker.busyUntil = start + std::llround(duration / TicksPerSecond * 1e6);
}

void Beep(Machine& pc) { pc.device.Bell(); }

}  // namespace kelvarin
