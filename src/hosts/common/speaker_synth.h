// The PC speaker as the sound card plays it: a square wave at a moderate
// level, filtered like a small speaker, faded in and out over a moment so
// that no tone clicks, and tones laid back to back on the sample timeline
// as the emulated speaker starts them one after another.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace kelvarin {

// A second-order filter section, transposed direct form II.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double s1 = 0, s2 = 0;
};

Biquad LowPass(double cutoffHz, double sampleRate);
Biquad HighPass(double cutoffHz, double sampleRate);
double Filter(Biquad& f, double x);

// One tone on the sample timeline: samples start..end-1.
struct ScheduledTone {
  std::int64_t start = 0;
  std::int64_t end = 0;
  double frequency = 0;
};

struct SpeakerSynth {
  int sampleRate = 48000;
  // How far ahead of the samples last handed to the card a new tone is
  // laid, so that it never lands in samples already handed over.
  std::int64_t lead = 0;
  std::vector<ScheduledTone> tones;  // in time order, never overlapping

  std::int64_t position = 0;  // the next sample to render
  std::int64_t handedAt = 0;  // host microseconds when the card took the samples before position
  std::int64_t lastEnd = 0;   // the sample where the last tone ends
  std::int64_t lastEndMicros = std::numeric_limits<std::int64_t>::min() / 2;  // and the host time

  double phase = 0;  // of the square wave, 0..1
  double frequency = 0;
  double envelope = 0;  // 0 silent .. 1 full
  Biquad highPass;
  Biquad lowPass;
};

// The speaker's sound.
constexpr double SpeakerLevel = 0.25;
constexpr double SpeakerHighPassHz = 120;
constexpr double SpeakerLowPassHz = 4500;
constexpr double SpeakerRampSeconds = 0.0015;
// The console bell: a short beep.
constexpr double BellFrequency = 800;
constexpr double BellSeconds = 0.15;
// A tone started this close to the end of the one before it follows it
// without a gap: the emulated speaker meant them back to back, and the host
// was a moment late. (A pause this short between two tones is not heard.)
constexpr std::int64_t ChainSlackMicros = 10000;

SpeakerSynth MakeSpeakerSynth(int sampleRate, std::int64_t lead);

// Lays a tone of frequency for seconds, started at host time now: right
// after the tone before it when it follows that one, otherwise as soon as
// the card can play it.
void ScheduleTone(SpeakerSynth& synth, std::int64_t now, double frequency, double seconds);

// Renders the next count samples.
void RenderSpeaker(SpeakerSynth& synth, float* out, int count);

}  // namespace kelvarin
