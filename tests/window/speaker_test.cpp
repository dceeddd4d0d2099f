/*
 * Checks the speaker's filters and tone scheduling by measuring computed samples, with no audio
 * device. The filter cases send a sine through one biquad and compare its peak with a band. The
 * synth tests schedule tones at host times in microseconds, render, and then look at peaks in the
 * collected output or at the tones' start and end samples. Where a test renders before scheduling
 * again, it sets handedAt by hand, because that ties the samples already taken to the host clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "hosts/common/speaker_synth.h"

namespace kelvarin {
namespace {

constexpr int Rate = 48000;

// The steady amplitude of a sine of hz after the filter.
double SineGain(Biquad filter, double hz) {
  double peak = 0;
  for (int i = 0; i < Rate; ++i) {
    const double y = Filter(filter, std::sin(2 * std::numbers::pi * hz * i / Rate));
    // The first half second is left out, so the filter's swing as the sine sets in does not count.
    if (i > Rate / 2) peak = std::max(peak, std::abs(y));
  }
  return peak;
}

struct GainCase {
  const char* name;
  bool lowPass;
  double hz;
  double minGain, maxGain;
};
// Names the case in the test list.
void PrintTo(const GainCase& c, std::ostream* out) { *out << c.name; }

class SpeakerFilterTest : public ::testing::TestWithParam<GainCase> {};

TEST_P(SpeakerFilterTest, SoundsLikeASmallSpeaker) {
  const GainCase& c = GetParam();
  const Biquad filter =
      c.lowPass ? LowPass(SpeakerLowPassHz, Rate) : HighPass(SpeakerHighPassHz, Rate);
  const double gain = SineGain(filter, c.hz);
  EXPECT_GE(gain, c.minGain);
  EXPECT_LE(gain, c.maxGain);
}

// At a corner the band of 0.65 to 0.75 lies around 0.707, the half-power gain; 1000 Hz must pass
// both filters within 3 percent.
INSTANTIATE_TEST_SUITE_P(
    Frequencies, SpeakerFilterTest,
    ::testing::Values(GainCase{"HighPassStopsTheRumble", false, 30, 0, 0.1},
                      GainCase{"HighPassAtItsCorner", false, SpeakerHighPassHz, 0.65, 0.75},
                      GainCase{"HighPassKeepsTheGamesTones", false, 1000, 0.97, 1.03},
                      GainCase{"LowPassKeepsTheGamesTones", true, 1000, 0.97, 1.03},
                      GainCase{"LowPassAtItsCorner", true, SpeakerLowPassHz, 0.65, 0.75},
                      GainCase{"LowPassStopsTheHiss", true, 16000, 0, 0.1}),
    [](const auto& c) { return std::string(c.param.name); });

// A synth with the card having taken nothing yet at host time 0.
struct SynthFixture : ::testing::Test {
  static constexpr std::int64_t Lead = 480;  // 10 ms
  SpeakerSynth synth = MakeSpeakerSynth(Rate, Lead);
  std::vector<float> out;

  // Appends to out, so an index there counts samples since the synth was made. Peak takes its
  // times from that same start, and they must lie within what has been rendered.
  void Render(double seconds) {
    std::vector<float> more(static_cast<std::size_t>(seconds * Rate));
    RenderSpeaker(synth, more.data(), static_cast<int>(more.size()));
    out.insert(out.end(), more.begin(), more.end());
  }
  static int Sample(double seconds) { return static_cast<int>(seconds * Rate); }
  float Peak(double from, double to) const {
    float peak = 0;
    for (int i = Sample(from); i < Sample(to); ++i) peak = std::max(peak, std::abs(out[i]));
    return peak;
  }
};

TEST_F(SynthFixture, IsSilentWithoutTones) {
  Render(0.1);
  EXPECT_EQ(Peak(0, 0.1), 0);
}

// The tone takes samples 480 to 1440, 10 to 30 ms. Its level is read from 15 ms, past the soft
// start, and the silence after it from 45 ms, once the filters have died down.
TEST_F(SynthFixture, AToneSoundsForItsDurationAtAModerateLevel) {
  ScheduleTone(synth, 0, 1000, 0.02);
  Render(0.1);
  ASSERT_EQ(synth.tones.front().start, Lead);
  EXPECT_EQ(Peak(0, 0.01), 0) << "nothing before the tone";
  EXPECT_GT(Peak(0.015, 0.03), 0.8 * SpeakerLevel);
  EXPECT_LT(Peak(0.015, 0.03), 1.3 * SpeakerLevel);
  EXPECT_LT(Peak(0.045, 0.1), 1e-3) << "nothing rings on after it";
}

TEST_F(SynthFixture, AToneHasItsFrequency) {
  ScheduleTone(synth, 0, 440, 0.5);
  Render(0.6);
  int crossings = 0;
  // A sine-like tone changes sign twice a cycle, so 0.4 s at 440 Hz gives 352 crossings.
  for (int i = Sample(0.05); i < Sample(0.45); ++i) crossings += (out[i - 1] < 0) != (out[i] < 0);
  EXPECT_NEAR(crossings, 2 * 440 * 0.4, 4);
}

TEST_F(SynthFixture, ToneEdgesFadeInsteadOfClicking) {
  ScheduleTone(synth, 0, 1000, 0.02);
  Render(0.1);
  const float steady = Peak(0.015, 0.03);
  // The first quarter of a millisecond is 12 samples, a quarter cycle at 1000 Hz. The fade out
  // runs past the tone's end at 30 ms.
  EXPECT_LT(Peak(0.01, 0.01025), 0.35 * steady) << "starts softly";
  EXPECT_GT(Peak(0.03, 0.0305), 0.5 * steady) << "does not stop at once";
  EXPECT_LT(Peak(0.0311, 0.03135), 0.35 * steady) << "fades out";
}

TEST_F(SynthFixture, ATonePlayedAsTheOneBeforeEndsFollowsItWithoutAGap) {
  ScheduleTone(synth, 0, 400, 0.02);
  Render(0.005);  // the card takes samples meanwhile
  synth.handedAt = 5000;
  // Placed by the clock alone, this tone would start half the slack after the first one's end at
  // sample 1440; within the slack it is joined to that end instead.
  ScheduleTone(synth, 20000 + ChainSlackMicros / 2, 800, 0.02);
  ASSERT_EQ(synth.tones.size(), 2u);
  EXPECT_EQ(synth.tones[1].start, synth.tones[0].end);
  Render(0.1);
  const float steady = Peak(0.015, 0.025);
  // Each window of 2 ms is longer than the 1.25 ms half cycle of 400 Hz, so a low peak means a gap
  // and not a zero crossing.
  for (double t = 0.013; t < 0.05; t += 0.001)
    EXPECT_GT(Peak(t, t + 0.002), 0.5 * steady) << "at " << t;
}

TEST_F(SynthFixture, AToneAfterAPauseComesAsSoonAsTheCardCanPlayIt) {
  ScheduleTone(synth, 0, 400, 0.01);
  Render(0.05);
  synth.handedAt = 50000;
  ScheduleTone(synth, 52000, 800, 0.01);
  // 2400 samples were taken by 50 ms, the call comes 2 ms or 96 samples later, and the lead adds
  // 480: sample 2976.
  EXPECT_EQ(synth.tones.back().start, Sample(0.05) + Sample(0.002) + Lead);
}

TEST_F(SynthFixture, AToneNeverLandsInSamplesTheCardHasTaken) {
  Render(0.05);
  synth.handedAt = 60000;  // the card ran ahead of the clock's reading
  // By the clock this tone would start at 2400 - 2880 + 480 = 0, among samples already taken, so
  // its start must be moved up to position or later.
  ScheduleTone(synth, 0, 400, 0.01);
  EXPECT_GE(synth.tones.back().start, synth.position);
}

TEST_F(SynthFixture, TonesNeverOverlap) {
  ScheduleTone(synth, 0, 800, 0.15);  // a bell
  // By its own time this tone would start at sample 528, inside the bell that lasts until 7680, so
  // it has to wait for the bell's end.
  ScheduleTone(synth, 1000, 400, 0.01);
  EXPECT_EQ(synth.tones[1].start, synth.tones[0].end);
}

}  // namespace
}  // namespace kelvarin
