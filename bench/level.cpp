// One whole first level in the harness: the title, the level-start prompt,
// the 40-second countdown, the water to its dead end and the level end up
// to the score board, in real time against the virtual time it covers.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* Resources[] = {"KELVARIN.OV0", "KELVARIN.OV1", "KELVARIN.JFT",
                                     "KELVARI1.JFT", "KELVARI2.JFT"};

// The virtual milliseconds the script lets pass.
constexpr int TitleAndPromptMs = 4000;
constexpr int CountdownMs = 41000;
constexpr int LevelEndMs = 10000;
constexpr int VirtualMs = TitleAndPromptMs + CountdownMs + LevelEndMs;

fs::path PrepareFolder() {
  fs::path folder = fs::temp_directory_path() / "kelvarin-bench-level";
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const char* name : Resources) fs::copy_file(fs::path(KELVARIN_GAME_DIR) / name, folder / name);
  std::ofstream script(folder / "level.script");
  script << "run " << TitleAndPromptMs << "\n"
         << "key Enter\n"
         << "run " << CountdownMs << "\n"
         << "run " << LevelEndMs << "\n"
         << "quit\n";
  return folder;
}

void BM_WholeLevel(benchmark::State& state) {
  const fs::path folder = PrepareFolder();
  const std::string command = "cd '" + folder.string() + "' && rm -f KELVARIN.SCR && '" +
                              KELVARIN_BINARY + "' --headless --script level.script > run.log";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("the game did not end cleanly");
  }
  // Virtual time covered per real second: at least 1000 is the target.
  state.counters["speedup"] = benchmark::Counter(
      static_cast<double>(VirtualMs) / 1000.0 * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
  fs::remove_all(folder);
}

BENCHMARK(BM_WholeLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
