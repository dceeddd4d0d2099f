#include "hosts/sdl/sdl_speaker.h"

namespace kelvarin {

namespace {

// Called on the sound card's thread with the device locked.
void FillAudio(void* userdata, Uint8* stream, int bytes) {
  auto& speaker = *static_cast<SdlSpeaker*>(userdata);
  RenderSpeaker(speaker.synth, reinterpret_cast<float*>(stream),
                bytes / static_cast<int>(sizeof(float)));
  speaker.synth.handedAt = Micros(speaker.clock);
}

SDL_AudioDeviceID OpenDevice(SdlSpeaker& speaker, SDL_AudioSpec& got) {
  SDL_AudioSpec wanted{};
  wanted.freq = 48000;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = FillAudio;
  wanted.userdata = &speaker;
  return SDL_OpenAudioDevice(nullptr, 0, &wanted, &got,
                             SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
}

SDL_AudioDeviceID OpenCard(SdlSpeaker& speaker, SDL_AudioSpec& got) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  const SDL_AudioDeviceID device = OpenDevice(speaker, got);
  if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return device;
}

// A fresh timeline on the device: silence so far, the card taking samples
// from now.
void StartTimeline(SdlSpeaker& speaker, const SDL_AudioSpec& got) {
  speaker.synth = MakeSpeakerSynth(got.freq, got.samples);
  speaker.synth.handedAt = Micros(speaker.clock);
}

void Lay(SdlSpeaker& speaker, const WaitingTone& tone) {
  ScheduleTone(speaker.synth, tone.moment + ToneLeadMicros, tone.frequency, tone.seconds);
}

// The card's thread is paused until the tones that waited for it are laid.
void OpenSpeaker(SdlSpeaker& speaker) {
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID device = OpenCard(speaker, got);
  const std::lock_guard<std::mutex> hold(speaker.lock);
  speaker.opened = true;
  speaker.device = device;
  if (device == 0) {
    speaker.waiting.clear();
    return;
  }
  StartTimeline(speaker, got);
  for (const WaitingTone& tone : speaker.waiting) Lay(speaker, tone);
  speaker.waiting.clear();
  SDL_PauseAudioDevice(device, 0);
}

// Pauses or resumes the card; resumed, the host times of its timeline move
// on by the pause, so every tone goes on where it stood. Called with the
// speaker locked.
void SetPaused(SdlSpeaker& speaker, bool paused) {
  if (speaker.device == 0 || speaker.paused == paused) return;
  const std::int64_t now = Micros(speaker.clock);
  SDL_LockAudioDevice(speaker.device);
  if (!paused) {
    const std::int64_t pause = now - speaker.pausedAt;
    speaker.synth.handedAt += pause;
    speaker.synth.lastEndMicros += pause;
  }
  speaker.paused = paused;
  speaker.pausedAt = now;
  SDL_UnlockAudioDevice(speaker.device);
  SDL_PauseAudioDevice(speaker.device, paused ? 1 : 0);
}

// After a long silence the card is closed, so that its thread sleeps too;
// the next tone opens it again, on a new timeline, before it is laid.
void Rest(SdlSpeaker& speaker) {
  SDL_CloseAudioDevice(speaker.device);
  speaker.device = 0;
  speaker.paused = false;
  speaker.resting = true;
}

bool Wake(SdlSpeaker& speaker) {
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID device = OpenDevice(speaker, got);
  if (device == 0) return false;
  speaker.device = device;
  speaker.resting = false;
  StartTimeline(speaker, got);
  SDL_PauseAudioDevice(device, 0);
  return true;
}

}  // namespace

void HoldSpeaker(SdlSpeaker& speaker, bool away) {
  const std::lock_guard<std::mutex> hold(speaker.lock);
  if (!speaker.opened || speaker.device == 0) return;
  // A paused card's tones move on by the pause when it goes on.
  const std::int64_t now = Micros(speaker.clock);
  SDL_LockAudioDevice(speaker.device);
  const std::int64_t lastEnd =
      speaker.synth.lastEndMicros + (speaker.paused ? now - speaker.pausedAt : 0);
  SDL_UnlockAudioDevice(speaker.device);
  if (away || lastEnd + SpeakerTailMicros >= now)
    SetPaused(speaker, away);
  else if (speaker.paused && now - speaker.pausedAt >= SpeakerRestMicros)
    Rest(speaker);
  else
    SetPaused(speaker, true);
}

void StartOpeningSpeaker(SdlSpeaker& speaker, const HostClock& clock) {
  if (speaker.opening.joinable() || speaker.opened) return;
  speaker.clock = clock;
  speaker.opening = std::thread([&speaker] {
    OpenSpeaker(speaker);
    // SDL keeps its error text for each thread; this one is not SDL's own,
    // so SDL would never free it.
    SDL_TLSCleanup();
  });
}

void FinishOpeningSpeaker(SdlSpeaker& speaker) {
  if (speaker.opening.joinable()) speaker.opening.join();
}

void CloseSpeaker(SdlSpeaker& speaker) {
  FinishOpeningSpeaker(speaker);
  if (speaker.device == 0 && !speaker.resting) return;
  if (speaker.device != 0) SDL_CloseAudioDevice(speaker.device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  speaker.device = 0;
  speaker.resting = false;
}

void PlayTone(SdlSpeaker& speaker, std::int64_t moment, double frequency, double seconds) {
  const std::lock_guard<std::mutex> hold(speaker.lock);
  if (!speaker.opened) {
    speaker.waiting.push_back({moment, frequency, seconds});
    return;
  }
  if (speaker.resting && !Wake(speaker)) return;
  if (speaker.device == 0) return;
  SetPaused(speaker, false);
  SDL_LockAudioDevice(speaker.device);
  Lay(speaker, {moment, frequency, seconds});
  SDL_UnlockAudioDevice(speaker.device);
}

}  // namespace kelvarin
