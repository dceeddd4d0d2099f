// The speaker through SDL's audio, on its file-writing driver in place of a
// sound card (same thread, same timing): a melody started tone by tone as
// the emulated speaker does plays back to back, without gaps, at a
// moderate level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "hosts/sdl/sdl_device.h"
#include "hosts/sdl/sdl_speaker.h"
#include "platform/machine.h"
#include "platform/speaker.h"
#include "support/game_process.h"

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
    const std::string bytes = FileBytes(file_);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy(bytes.begin(),
              bytes.begin() + static_cast<std::ptrdiff_t>(samples.size() * sizeof(float)),
              reinterpret_cast<char*>(samples.data()));
    return samples;
  }

  TempFolder folder_;
  std::filesystem::path file_ = folder_.Path() / "played.raw";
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

double Seconds(const std::pair<int, int>& sound) {
  return static_cast<double>(sound.second - sound.first) / Rate;
}

// The card stops once the speaker has been silent for a moment, and closes
// after a long silence (a still game costs it nothing); the next tone opens
// it, plays whole and starts without a click. Away, a tone stops where it
// is and plays its rest when the player is back.
TEST_F(SoundCardTest, ASilentOrAwaySpeakerStopsTheCardAndEveryToneStillPlaysWhole) {
  using namespace std::chrono_literals;
  std::vector<float> beforeTheRest, afterTheRest;
  {
    SdlSpeaker speaker;
    const HostClock clock;
    StartOpeningSpeaker(speaker, clock);
    FinishOpeningSpeaker(speaker);
    ASSERT_NE(speaker.device, 0u) << "the disk driver opens";
    HoldSpeaker(speaker, false);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(speaker.device), SDL_AUDIO_PAUSED)
        << "silent from the start";
    PlayTone(speaker, Micros(clock), 440, 0.1);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(speaker.device), SDL_AUDIO_PLAYING);
    std::this_thread::sleep_for(100ms);
    HoldSpeaker(speaker, false);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(speaker.device), SDL_AUDIO_PLAYING) << "still sounding";
    std::this_thread::sleep_for(400ms);
    HoldSpeaker(speaker, false);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(speaker.device), SDL_AUDIO_PAUSED) << "silent";
    std::this_thread::sleep_for(500ms);
    PlayTone(speaker, Micros(clock), 660, 0.2);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(speaker.device), SDL_AUDIO_PLAYING);
    // Away halfway through the tone, for half a second.
    std::this_thread::sleep_for(120ms);
    HoldSpeaker(speaker, true);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(speaker.device), SDL_AUDIO_PAUSED) << "away";
    std::this_thread::sleep_for(500ms);
    HoldSpeaker(speaker, false);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(speaker.device), SDL_AUDIO_PLAYING) << "back";
    std::this_thread::sleep_for(400ms);
    HoldSpeaker(speaker, false);
    const SDL_AudioDeviceID first = speaker.device;
    std::this_thread::sleep_for(std::chrono::microseconds(SpeakerRestMicros + 100000));
    HoldSpeaker(speaker, false);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(first), SDL_AUDIO_STOPPED) << "closed in the long silence";
    // The disk driver starts its file anew when the card opens again.
    beforeTheRest = Played();
    PlayTone(speaker, Micros(clock), 550, 0.1);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(speaker.device), SDL_AUDIO_PLAYING) << "open again";
    std::this_thread::sleep_for(400ms);
    CloseSpeaker(speaker);
    afterTheRest = Played();
  }
  const auto sounds = Sounds(beforeTheRest);
  ASSERT_EQ(sounds.size(), 3u) << "the first tone, then the second in two halves";
  EXPECT_NEAR(Seconds(sounds[0]), 0.1, 0.01);
  EXPECT_NEAR(Seconds(sounds[1]) + Seconds(sounds[2]), 0.2, 0.02) << "the second tone whole";
  const auto woken = Sounds(afterTheRest);
  ASSERT_EQ(woken.size(), 1u);
  EXPECT_NEAR(Seconds(woken[0]), 0.1, 0.01) << "the tone after the rest whole";
  for (const auto& [samples, sound] :
       {std::pair{&beforeTheRest, sounds[0]}, std::pair{&beforeTheRest, sounds[1]},
        std::pair{&afterTheRest, woken[0]}})
    for (int i = sound.first; i < sound.first + 24; ++i)
      ASSERT_LT(std::abs((*samples)[i]), 0.1f) << "a tone starts softly, without a click";
}

}  // namespace
}  // namespace kelvarin::testing
