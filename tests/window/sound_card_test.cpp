// The speaker through SDL's audio, on its file-writing driver in place of a
// sound card (same thread, same timing): a melody started tone by tone as
// the emulated speaker does plays back to back, without gaps, at a
// moderate level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "game_process.h"
#include "hosts/sdl/sdl_device.h"
#include "platform/machine.h"
#include "platform/speaker.h"

namespace kelvarin::testing {
namespace {

constexpr int Rate = 48000;

class SoundCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }

  // What the card played (mono floats at 48 kHz, as the speaker asks for).
  std::vector<float> Played() const {
    const std::string bytes = ReadWhole(file_);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy(bytes.begin(),
              bytes.begin() + static_cast<std::ptrdiff_t>(samples.size() * sizeof(float)),
              reinterpret_cast<char*>(samples.data()));
    return samples;
  }

  TempFolder folder_;
  std::filesystem::path file_ = folder_.path / "played.raw";
};

// The stretches of sound, in samples, with silences of at least a
// millisecond between them. (A small speaker's sound dies away with a
// little swing of its own after the last tone.)
std::vector<std::pair<int, int>> Sounds(const std::vector<float>& samples) {
  std::vector<std::pair<int, int>> sounds;
  constexpr int Quiet = Rate / 1000;
  int quietFor = Quiet;
  for (int i = 0; i < static_cast<int>(samples.size()); ++i) {
    if (std::abs(samples[i]) < 0.01f) {
      ++quietFor;
      continue;
    }
    if (quietFor >= Quiet) sounds.emplace_back(i, i);
    sounds.back().second = i;
    quietFor = 0;
  }
  return sounds;
}

TEST_F(SoundCardTest, AMelodyOfShortTonesPlaysBackToBack) {
  {
    SdlDevice device(WindowStart{});
    Machine pc(device);
    for (int f = 100; f <= 300; f += 10) Tone(pc, f, 0.1);
    pc.device.WaitUntil(pc, pc.device.Now() + 300000);
  }
  const std::vector<float> played = Played();
  const auto sounds = Sounds(played);
  ASSERT_FALSE(sounds.empty());
  // A host that keeps a tone waiting past the slack leaves a gap there, as
  // the game's own clock did; the card's lead keeps all others out.
  const double melody = 21 * 0.1 / TicksPerSecond;
  const auto inMelody = std::count_if(sounds.begin(), sounds.end(), [&](const auto& s) {
    return s.first < sounds[0].first + melody * Rate;
  });
  EXPECT_LE(inMelody, 2) << "back to back";
  const double seconds = static_cast<double>(sounds.back().second - sounds[0].first) / Rate;
  EXPECT_GT(seconds, melody - 0.002);
  EXPECT_LT(seconds, melody + 0.015);
  const float peak = std::abs(*std::max_element(
      played.begin(), played.end(), [](float a, float b) { return std::abs(a) < std::abs(b); }));
  EXPECT_GT(peak, 0.1f);
  EXPECT_LT(peak, 0.6f) << "a moderate level";
}

TEST_F(SoundCardTest, TheBellIsAShortBeep) {
  {
    SdlDevice device(WindowStart{});
    Machine pc(device);
    Beep(pc);
    pc.device.WaitUntil(pc, pc.device.Now() + 400000);
  }
  const auto sounds = Sounds(Played());
  ASSERT_FALSE(sounds.empty());
  const double seconds = static_cast<double>(sounds[0].second - sounds[0].first) / Rate;
  EXPECT_GT(seconds, 0.05);
  EXPECT_LT(seconds, 0.3);
}

}  // namespace
}  // namespace kelvarin::testing
