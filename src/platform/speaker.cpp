// The PC speaker: tones play one after another while the program goes on.
#include "platform/speaker.h"

#include <cmath>

#include "platform/machine.h"

namespace kelvarin {

void Tone(Machine& pc, int frequency, double duration) {
  Speaker& speaker = pc.speaker;
  while (pc.device.Now() < speaker.busyUntil) pc.device.WaitUntil(pc, speaker.busyUntil);
  pc.device.StartTone(frequency, duration);
  speaker.busyUntil = pc.device.Now() + std::llround(duration / TicksPerSecond * 1e6);
}

void Beep(Machine& pc) { pc.device.Bell(); }

}  // namespace kelvarin
