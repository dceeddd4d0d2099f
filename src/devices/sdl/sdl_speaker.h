// The speaker through the sound card. Without a sound card the game plays
// silently.
#pragma once

#include <SDL.h>

#include "devices/sdl/host_clock.h"
#include "devices/sdl/speaker_synth.h"

namespace kelvarin {

struct SdlSpeaker {
  HostClock clock;
  SDL_AudioDeviceID device = 0;  // 0: no sound card, silent
  SpeakerSynth synth;
};

// Opens the sound card; speaker must stay where it is until it is closed.
void OpenSpeaker(SdlSpeaker& speaker, const HostClock& clock);
void CloseSpeaker(SdlSpeaker& speaker);
void PlayTone(SdlSpeaker& speaker, double frequency, double seconds);

}  // namespace kelvarin
