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
// A tone starts this long after the real moment its virtual moment came
// due: the game computes a slice of virtual time at the slice's end, so its
// tones are laid one slice later, each at its moment.
constexpr std::int64_t ToneLeadMicros = 20000;

// Lays a tone that the game started at the real moment (host micros).
void PlayTone(SdlSpeaker& speaker, std::int64_t moment, double frequency, double seconds);

}  // namespace kelvarin
