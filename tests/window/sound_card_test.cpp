// The speaker through SDL's audio, on its file-writing driver in place of a
// sound card (same thread, same timing). The tests hold the sound to what
// the card played, the samples in the file: a melody started tone by tone
// plays back to back, without gaps, at a moderate level; a tone of the
// game's and the bell each last their time; a silent or away speaker stops
// the card and every tone still plays whole. The card takes its samples in
// real time: where a check needs it at a point of the sound, the test waits
// until the card is there and holds it, rather than waiting for a time to
// pass, so that a loaded machine cannot move the sound under the checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "hosts/sdl/sdl_device.h"
#include "hosts/sdl/sdl_speaker.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/speaker.h"
#include "support/game_process.h"

namespace kelvarin::testing {
namespace {

using namespace std::chrono_literals;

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

double Seconds(const std::pair<int, int>& sound) {
  return static_cast<double>(sound.second - sound.first) / Rate;
}

// The card held once it has taken the samples up to sample on the
// speaker's timeline: it takes no more while this lives (SDL asks the
// speaker for samples with the device locked), so that what the test does
// meanwhile happens at that point of the sound. Not reached within a few
// seconds, it is held where it stands.
class CardHeldAt {
 public:
  CardHeldAt(SdlSpeaker& speaker, std::int64_t sample) : device_(speaker.device) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    for (;;) {
      SDL_LockAudioDevice(device_);
      reached_ = speaker.synth.position >= sample;
      if (reached_ || std::chrono::steady_clock::now() > end) return;
      SDL_UnlockAudioDevice(device_);
      std::this_thread::sleep_for(1ms);
    }
  }
  ~CardHeldAt() { SDL_UnlockAudioDevice(device_); }
  CardHeldAt(const CardHeldAt&) = delete;
  CardHeldAt& operator=(const CardHeldAt&) = delete;
  bool Reached() const { return reached_; }

 private:
  SDL_AudioDeviceID device_;
  bool reached_ = false;
};

// The sample where the last tone laid ends.
std::int64_t LastEnd(SdlSpeaker& speaker) {
  SDL_LockAudioDevice(speaker.device);
  const std::int64_t end = speaker.synth.lastEnd;
  SDL_UnlockAudioDevice(speaker.device);
  return end;
}

SDL_AudioStatus Status(const SdlSpeaker& speaker) {
  return SDL_GetAudioDeviceStatus(speaker.device);
}

// Each tone starts where the one before it ends, as the emulated speaker
// starts them; they are laid while the card waits, since a host made late
// by a loaded machine lays a tone after the card has passed its place and
// leaves a gap that is the load's.
TEST_F(SoundCardTest, AMelodyOfShortTonesPlaysBackToBack) {
  constexpr double ToneSeconds = 0.1 / TicksPerSecond;
  constexpr int Tones = 21;
  {
    SdlSpeaker speaker;
    const HostClock clock;
    StartOpeningSpeaker(speaker, clock);
    FinishOpeningSpeaker(speaker);
    ASSERT_NE(speaker.device, 0u) << "the disk driver opens";
    std::int64_t end = 0;
    {
      const CardHeldAt held(speaker, 0);
      const std::int64_t start = Micros(clock);
      for (int i = 0; i < Tones; ++i)
        PlayTone(speaker, start + std::llround(i * ToneSeconds * 1e6), 100 + 10 * i, ToneSeconds);
      end = speaker.synth.lastEnd;
    }
    EXPECT_TRUE(CardHeldAt(speaker, end + Rate / 10).Reached()) << "the card played the melody";
    CloseSpeaker(speaker);
  }
  const std::vector<float> played = Played();
  const auto sounds = Sounds(played);
  ASSERT_FALSE(sounds.empty());
  const double melody = Tones * ToneSeconds;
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

// Through the window host as the game sounds them: a tone of two ticks,
// a silence, then the bell, each its own length.
TEST_F(SoundCardTest, AToneLastsItsTicksAndTheBellIsAShortBeep) {
  std::vector<std::pair<int, int>> sounds;
  {
    SdlDevice device(WindowStart{});
    Machine pc(device);
    Tone(pc, 440, 2);
    pc.device.WaitUntil(pc, pc.device.Now() + 400000);
    Beep(pc);
    // Until the card has played both and a moment of silence after them.
    for (int wait = 0; wait < 500; ++wait) {
      const std::vector<float> played = Played();
      sounds = Sounds(played);
      if (sounds.size() >= 2 && static_cast<int>(played.size()) > sounds.back().second + Rate / 10)
        break;
      pc.device.WaitUntil(pc, pc.device.Now() + 10000);
    }
  }
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_NEAR(Seconds(sounds[0]), 2 / TicksPerSecond, 0.01) << "two ticks";
  EXPECT_NEAR(Seconds(sounds[1]), BellSeconds, 0.01) << "the bell";
}

// The card stops once the speaker has been silent for a moment, and closes
// after a long silence (a still game costs it nothing); the next tone opens
// it, plays whole and starts without a click. Away, a tone stops where it
// is and plays its rest when the player is back.
TEST_F(SoundCardTest, ASilentOrAwaySpeakerStopsTheCardAndEveryToneStillPlaysWhole) {
  std::vector<float> beforeTheRest, afterTheRest;
  {
    SdlSpeaker speaker;
    const HostClock clock;
    StartOpeningSpeaker(speaker, clock);
    FinishOpeningSpeaker(speaker);
    ASSERT_NE(speaker.device, 0u) << "the disk driver opens";
    HoldSpeaker(speaker, false);
    EXPECT_EQ(Status(speaker), SDL_AUDIO_PAUSED) << "silent from the start";
    PlayTone(speaker, Micros(clock), 440, 0.1);
    EXPECT_EQ(Status(speaker), SDL_AUDIO_PLAYING);
    {
      const CardHeldAt played(speaker, LastEnd(speaker));
      ASSERT_TRUE(played.Reached());
      HoldSpeaker(speaker, false);
      EXPECT_EQ(Status(speaker), SDL_AUDIO_PLAYING) << "still sounding as the tone dies away";
    }
    std::this_thread::sleep_for(400ms);
    HoldSpeaker(speaker, false);
    EXPECT_EQ(Status(speaker), SDL_AUDIO_PAUSED) << "silent";
    std::this_thread::sleep_for(500ms);
    PlayTone(speaker, Micros(clock), 660, 0.2);
    EXPECT_EQ(Status(speaker), SDL_AUDIO_PLAYING);
    // Away once the card is 20 ms into the tone, for half a second.
    const std::int64_t end = LastEnd(speaker);
    {
      const CardHeldAt inTheTone(speaker, end - Rate * 18 / 100);
      ASSERT_TRUE(inTheTone.Reached());
      ASSERT_LT(speaker.synth.position, end) << "the card is still in the tone";
      HoldSpeaker(speaker, true);
      EXPECT_EQ(Status(speaker), SDL_AUDIO_PAUSED) << "away";
    }
    std::this_thread::sleep_for(500ms);
    HoldSpeaker(speaker, false);
    EXPECT_EQ(Status(speaker), SDL_AUDIO_PLAYING) << "back";
    {
      // The host looks again while the rest plays, as it does every slice.
      const CardHeldAt inTheRest(speaker, end - Rate / 20);
      ASSERT_TRUE(inTheRest.Reached());
      HoldSpeaker(speaker, false);
      EXPECT_EQ(Status(speaker), SDL_AUDIO_PLAYING) << "the rest of the tone plays on";
    }
    EXPECT_TRUE(CardHeldAt(speaker, end).Reached()) << "the rest of the tone played";
    std::this_thread::sleep_for(400ms);
    HoldSpeaker(speaker, false);
    const SDL_AudioDeviceID first = speaker.device;
    std::this_thread::sleep_for(std::chrono::microseconds(SpeakerRestMicros + 100000));
    HoldSpeaker(speaker, false);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(first), SDL_AUDIO_STOPPED) << "closed in the long silence";
    // The disk driver starts its file anew when the card opens again.
    beforeTheRest = Played();
    PlayTone(speaker, Micros(clock), 550, 0.1);
    EXPECT_EQ(Status(speaker), SDL_AUDIO_PLAYING) << "open again";
    EXPECT_TRUE(CardHeldAt(speaker, LastEnd(speaker) + Rate / 10).Reached())
        << "the tone after the rest played";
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
