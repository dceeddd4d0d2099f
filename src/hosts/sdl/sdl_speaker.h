// The speaker through the sound card. Without a sound card the game plays
// silently. The card opens on a thread of its own, since finding out that a
// machine has none can take a tenth of a second; tones started meanwhile
// wait for it and start at their moments.
#pragma once

#include <SDL.h>

#include <mutex>
#include <thread>
#include <vector>

#include "hosts/common/host_clock.h"
#include "hosts/common/speaker_synth.h"

namespace kelvarin {

// A tone the game started before the card was open.
struct WaitingTone {
  std::int64_t moment = 0;
  double frequency = 0;
  double seconds = 0;
};

struct SdlSpeaker {
  HostClock clock;
  std::thread opening;
  std::mutex lock;               // guards opened, the device's opening and waiting
  bool opened = false;           // the card was tried
  SDL_AudioDeviceID device = 0;  // 0: no sound card, silent
  SpeakerSynth synth;
  std::vector<WaitingTone> waiting;
  bool paused = false;        // the card is stopped where it was
  std::int64_t pausedAt = 0;  // host micros
  bool resting = false;       // the card is closed for a long silence
};

// Starts opening the sound card on its own thread; speaker must stay where
// it is until it is closed.
void StartOpeningSpeaker(SdlSpeaker& speaker, const HostClock& clock);
// Waits until the card's opening has ended, if one was started.
void FinishOpeningSpeaker(SdlSpeaker& speaker);
void CloseSpeaker(SdlSpeaker& speaker);

// A tone starts this long after the real moment its virtual moment came
// due: the game computes a slice of virtual time at the slice's end, so its
// tones are laid one slice later, each at its moment.
constexpr std::int64_t ToneLeadMicros = 20000;

// Lays a tone that the game started at the real moment (host micros); a
// card paused while the speaker was silent goes on first.
void PlayTone(SdlSpeaker& speaker, std::int64_t moment, double frequency, double seconds);

// The speaker's sound dies away this long after its last tone ends.
constexpr std::int64_t SpeakerTailMicros = 200000;
// After this long a silence the card is closed until the next tone.
constexpr std::int64_t SpeakerRestMicros = 2000000;

// Stops the card where it is (the player is away: the tones stand still
// with the game), or while the speaker has been silent for its tail, and
// closes it after a long silence, so that a still game costs the card
// nothing; otherwise lets it go on, the tones where they stood.
void HoldSpeaker(SdlSpeaker& speaker, bool away);

}  // namespace kelvarin
