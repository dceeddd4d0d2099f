// What the sound card's thread spends on the speaker: one buffer of 512
// samples at 48 kHz (10.7 ms of sound), in silence and while a tone sounds.
#include <benchmark/benchmark.h>

#include <vector>

#include "hosts/common/speaker_synth.h"

namespace kelvarin {
namespace {

constexpr int Rate = 48000;
constexpr int Buffer = 512;

void BM_RenderSpeaker(benchmark::State& state) {
  const bool sounding = state.range(0) != 0;
  SpeakerSynth synth = MakeSpeakerSynth(Rate, Buffer);
  std::vector<float> out(Buffer);
  std::int64_t now = 0;
  for (auto _ : state) {
    if (sounding && synth.tones.empty()) {
      ScheduleTone(synth, now, 440, 3600);
    }
    RenderSpeaker(synth, out.data(), Buffer);
    now += Buffer * 1000000LL / Rate;
    synth.handedAt = now;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * Buffer);
}
BENCHMARK(BM_RenderSpeaker)->ArgName("sounding")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvarin

BENCHMARK_MAIN();
