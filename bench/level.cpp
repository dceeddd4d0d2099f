// One whole first level in the harness: the title, the level-start prompt,
// the 40-second countdown, the water to its dead end and the level end up
// to the score board, in real time against the virtual time it covers; and
// two parts of it: a pass of the countdown's clock and the pictures' loads.
//
// KELVARIN_BASELINE=<another kelvarin> adds the same level played by that
// program, to compare two builds side by side in one run (with
// --benchmark_repetitions and --benchmark_enable_random_interleaving).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "hosts/headless/headless_device.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/pcx.h"
#include "platform/resource_files.h"
#include "platform/surface.h"

namespace {

namespace fs = std::filesystem;

// The virtual milliseconds the script lets pass.
constexpr int TitleAndPromptMs = 5000;
constexpr int CountdownMs = 41000;
constexpr int LevelEndMs = 10000;
constexpr int VirtualMs = TitleAndPromptMs + CountdownMs + LevelEndMs;

fs::path PrepareFolder(const std::string& name) {
  fs::path folder = fs::temp_directory_path() / ("kelvarin-bench-level-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const char* resource : kelvarin::ResourceFiles)
    fs::copy_file(fs::path(KELVARIN_GAME_DIR) / resource, folder / resource);
  // The state after the countdown tells that the level was played.
  std::ofstream script(folder / "level.script");
  script << "run " << TitleAndPromptMs << "\n"
         << "key Enter\n"
         << "run " << CountdownMs << "\n"
         << "state\n"
         << "run " << LevelEndMs << "\n"
         << "quit\n";
  return folder;
}

// User and system time of every finished child process so far.
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool WaterFlowed(const fs::path& log) {
  std::ifstream in(log);
  const std::string replies(std::istreambuf_iterator<char>(in), {});
  return replies.find("waterFlowing=1") != std::string::npos;
}

void BM_WholeLevel(benchmark::State& state, const std::string& binary, const std::string& name) {
  const fs::path folder = PrepareFolder(name);
  const std::string command = "cd '" + folder.string() + "' && rm -f KELVARIN.SCR && '" + binary +
                              "' --headless --script level.script > run.log";
  const double cpuBefore = ChildrenCpuSeconds();
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("the game did not end cleanly");
  }
  const double cpu = ChildrenCpuSeconds() - cpuBefore;
  if (!WaterFlowed(folder / "run.log")) state.SkipWithError("the countdown never started");
  const double levels = static_cast<double>(state.iterations());
  // Virtual time covered per real second: at least 3000 is the target.
  state.counters["speedup"] = benchmark::Counter(static_cast<double>(VirtualMs) / 1000.0 * levels,
                                                 benchmark::Counter::kIsRate);
  // The CPU time of the whole game process (and its shell), user and system.
  state.counters["cpu_ms"] = cpu * 1000.0 / levels;
  fs::remove_all(folder);
}

// What every pass of the countdown does with the clock, on the headless
// host: the time of day as text, and the time since the start written over
// the elapsed text.
void BM_CountdownClockPass(benchmark::State& state) {
  std::istringstream commands("run 2000000000\n");
  std::ostringstream replies;
  kelvarin::HeadlessDevice host(commands, replies);
  kelvarin::Machine pc(host);
  host.Attach(pc);
  const kelvarin::TimeText start = kelvarin::ClockTimeText(pc);
  kelvarin::TimeText elapsed;
  for (auto _ : state) {
    kelvarin::TimeDifference(start, kelvarin::ClockTimeText(pc), elapsed);
    benchmark::DoNotOptimize(elapsed.chars.data());
  }
}
BENCHMARK(BM_CountdownClockPass);

// A picture file of the built game loaded onto the page, as start-up does.
void BM_LoadPcx(benchmark::State& state, const char* name) {
  kelvarin::Surface surface;
  const std::string path = (fs::path(KELVARIN_GAME_DIR) / name).string();
  int error = 0;
  for (auto _ : state) {
    kelvarin::LoadPcx(surface, path, 0, 0, error);
    benchmark::DoNotOptimize(surface.pages[0].data());
  }
  if (error != 0) state.SkipWithError("the picture did not load");
}
BENCHMARK_CAPTURE(BM_LoadPcx, sheet, "KELVARIN.OV0")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LoadPcx, title, "KELVARIN.OV1")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("BM_WholeLevel", BM_WholeLevel,
                               std::string(KELVARIN_HEADLESS_BINARY), "built")
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  if (const char* baseline = std::getenv("KELVARIN_BASELINE"))
    benchmark::RegisterBenchmark("BM_WholeLevel/baseline", BM_WholeLevel, std::string(baseline),
                                 "baseline")
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
