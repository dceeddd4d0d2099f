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

SDL_AudioDeviceID OpenCard(SdlSpeaker& speaker, SDL_AudioSpec& got) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec wanted{};
  wanted.freq = 48000;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = FillAudio;
  wanted.userdata = &speaker;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
      nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return device;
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
  speaker.synth = MakeSpeakerSynth(got.freq, got.samples);
  speaker.synth.handedAt = Micros(speaker.clock);
  for (const WaitingTone& tone : speaker.waiting) Lay(speaker, tone);
  speaker.waiting.clear();
  SDL_PauseAudioDevice(device, 0);
}

}  // namespace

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
  if (speaker.device == 0) return;
  SDL_CloseAudioDevice(speaker.device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  speaker.device = 0;
}

void PlayTone(SdlSpeaker& speaker, std::int64_t moment, double frequency, double seconds) {
  const std::lock_guard<std::mutex> hold(speaker.lock);
  if (!speaker.opened) {
    speaker.waiting.push_back({moment, frequency, seconds});
    return;
  }
  if (speaker.device == 0) return;
  SDL_LockAudioDevice(speaker.device);
  Lay(speaker, {moment, frequency, seconds});
  SDL_UnlockAudioDevice(speaker.device);
}

}  // namespace kelvarin
