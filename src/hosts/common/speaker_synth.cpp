/*
 * Places tones on a sample timeline and renders them as a filtered square wave. ScheduleTone maps
 * host time to samples through handedAt and position, and RenderSpeaker moves position on.
 * Rendered tones stay listed until the next ScheduleTone drops them, and nothing here locks, so
 * the two must not run at once on one synth.
 */
#include "hosts/common/speaker_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelvarin {

namespace {

struct FilterShape {
  double cosine;
  double alpha;
};

// Butterworth sections (Q = 1/sqrt 2) after the audio EQ cookbook.
FilterShape ShapeOf(double cutoffHz, double sampleRate) {
  const double w0 = 2 * std::numbers::pi * cutoffHz / sampleRate;
  return {std::cos(w0), std::sin(w0) / std::numbers::sqrt2};
}

// Dividing by a0 here lets Filter work without that term.
Biquad Normalised(double b0, double b1, double b2, const FilterShape& s) {
  const double a0 = 1 + s.alpha;
  return {b0 / a0, b1 / a0, b2 / a0, -2 * s.cosine / a0, (1 - s.alpha) / a0};
}

// The correction that takes the corners off a square wave's jumps, so that
// the wave has no harmonics above half the sample rate to fold back.
double PolyBlep(double t, double dt) {
  // Within one sample after the jump the correction rises from -1 to 0; in the last sample before
  // it, from 0 to 1.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

double SquareWave(double phase, double dt) {
  const double naive = phase < 0.5 ? 1 : -1;
  // The fall at phase 0.5 takes the same correction, shifted and subtracted. At phase 0 with a
  // small dt the sum is 1 - 1 - 0 = 0, midway through the jump.
  return naive + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
}

void DropFinished(SpeakerSynth& synth) {
  std::erase_if(synth.tones, [&](const ScheduledTone& t) { return t.end <= synth.position; });
}

}  // namespace

Biquad LowPass(double cutoffHz, double sampleRate) {
  const FilterShape s = ShapeOf(cutoffHz, sampleRate);
  return Normalised((1 - s.cosine) / 2, 1 - s.cosine, (1 - s.cosine) / 2, s);
}

Biquad HighPass(double cutoffHz, double sampleRate) {
  const FilterShape s = ShapeOf(cutoffHz, sampleRate);
  return Normalised((1 + s.cosine) / 2, -(1 + s.cosine), (1 + s.cosine) / 2, s);
}

double Filter(Biquad& f, double x) {
  const double y = f.b0 * x + f.s1;
  f.s1 = f.b1 * x - f.a1 * y + f.s2;
  f.s2 = f.b2 * x - f.a2 * y;
  // In the silence after a tone the state decays towards denormal numbers,
  // which the processor handles slowly; they are inaudible, so they go.
  if (std::abs(f.s1) < 1e-15) f.s1 = 0;
  if (std::abs(f.s2) < 1e-15) f.s2 = 0;
  return y;
}

SpeakerSynth MakeSpeakerSynth(int sampleRate, std::int64_t lead) {
  SpeakerSynth synth;
  synth.sampleRate = sampleRate;
  synth.lead = lead;
  synth.highPass = HighPass(SpeakerHighPassHz, sampleRate);
  synth.lowPass = LowPass(SpeakerLowPassHz, sampleRate);
  return synth;
}

void ScheduleTone(SpeakerSynth& synth, std::int64_t now, double frequency, double seconds) {
  DropFinished(synth);
  const std::int64_t length = std::llround(seconds * synth.sampleRate);
  // Host time becomes samples: at 48000 Hz, 5000 microseconds after handedAt is 240 samples past
  // position, plus lead.
  const std::int64_t soonest =
      synth.position + (now - synth.handedAt) * synth.sampleRate / 1000000 + synth.lead;
  const bool follows = now <= synth.lastEndMicros + ChainSlackMicros;
  // Starting no earlier than lastEnd keeps the tones in order and apart, as RenderSpeaker's
  // forward scan needs; position takes over when a chained tone comes after lastEnd was rendered.
  const std::int64_t start =
      std::max(follows ? synth.lastEnd : std::max(soonest, synth.lastEnd), synth.position);
  synth.tones.push_back({start, start + length, frequency});
  synth.lastEnd = start + length;
  synth.lastEndMicros = now + std::llround(seconds * 1e6);
}

void RenderSpeaker(SpeakerSynth& synth, float* out, int count) {
  // At 48000 Hz a full fade takes 72 samples.
  const double ramp = 1.0 / (SpeakerRampSeconds * synth.sampleRate);
  std::size_t k = 0;
  for (int i = 0; i < count; ++i) {
    const std::int64_t s = synth.position + i;
    while (k < synth.tones.size() && synth.tones[k].end <= s) ++k;
    const bool sounding = k < synth.tones.size() && synth.tones[k].start <= s;
    // The frequency outlives its tone, so that the fade-out keeps the pitch.
    if (sounding) synth.frequency = synth.tones[k].frequency;
    synth.envelope =
        sounding ? std::min(1.0, synth.envelope + ramp) : std::max(0.0, synth.envelope - ramp);
    double x = 0;
    if (synth.envelope > 0) {
      const double dt = synth.frequency / synth.sampleRate;
      x = SpeakerLevel * synth.envelope * SquareWave(synth.phase, dt);
      synth.phase = std::fmod(synth.phase + dt, 1.0);
    }
    // The filters run on silence too, so their ringing dies away instead of being cut.
    out[i] = static_cast<float>(Filter(synth.lowPass, Filter(synth.highPass, x)));
  }
  synth.position += count;
}

}  // namespace kelvarin
