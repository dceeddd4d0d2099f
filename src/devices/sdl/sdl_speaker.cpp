/*
 * Plays the game's tones through an SDL audio callback. OpenSpeaker prepares the synth and starts
 * the device, PlayTone adds tones to the synth, and FillAudio renders them on SDL's audio thread.
 * Once the device runs, both threads use the synth, so PlayTone holds SDL's device lock while it
 * schedules.
 */
#include "devices/sdl/sdl_speaker.h"

namespace kelvarin {

namespace {

// Called on the sound card's thread with the device locked.
void FillAudio(void* userdata, Uint8* stream, int bytes) {
  auto& speaker = *static_cast<SdlSpeaker*>(userdata);
  RenderSpeaker(speaker.synth, reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
  speaker.synth.handedAt = Micros(speaker.clock);
}

}  // namespace

void OpenSpeaker(SdlSpeaker& speaker, const HostClock& clock) {
  speaker.clock = clock;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec wanted{};
  wanted.freq = 48000;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = FillAudio;
  wanted.userdata = &speaker;
  SDL_AudioSpec got{};
  speaker.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got,
                                       SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (speaker.device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // The device may choose another rate or buffer size, so the synth follows got, not wanted. SDL
  // opens devices paused, so the callback cannot run before the synth is ready.
  speaker.synth = MakeSpeakerSynth(got.freq, got.samples);
  speaker.synth.handedAt = Micros(clock);
  SDL_PauseAudioDevice(speaker.device, 0);
}

void CloseSpeaker(SdlSpeaker& speaker) {
  if (speaker.device == 0) return;
  // Closing the device ends the callback before the speaker can go away.
  SDL_CloseAudioDevice(speaker.device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  speaker.device = 0;
}

void PlayTone(SdlSpeaker& speaker, std::int64_t moment, double frequency, double seconds) {
  if (speaker.device == 0) return;
  SDL_LockAudioDevice(speaker.device);
  // A tone for moment 1000000 is laid at 1020000.
  ScheduleTone(speaker.synth, moment + ToneLeadMicros, frequency, seconds);
  SDL_UnlockAudioDevice(speaker.device);
}

}  // namespace kelvarin
