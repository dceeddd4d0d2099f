// kelvarin_bot: plays many whole games of Kelvarin through the headless
// harness and checks what must hold in every one.
//
//   kelvarin_bot [--games N] [--jobs J] [--seed HH:MM:SS] [--games-per-process P]
//                [--cap-minutes M] [--last-level L] [--recordings DIR] [--keep-recordings]
//                [--progress] [--trace]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "report.h"

namespace {

using kelvarin::bot::FleetOptions;

// The whole text must be one decimal number: "12x" leaves end on the x and is refused, and an
// empty text leaves end where it began. value is overwritten even when the result is false.
bool Number(const char* text, long long& value) {
  char* end = nullptr;
  value = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && value >= 0;
}

// Returns the exit status for a bad command line, so main can pass it straight on; 1 is kept for
// runs with failures.
int Usage() {
  std::fprintf(stderr,
               "usage: kelvarin_bot [--games N] [--jobs J] [--seed HH:MM:SS] [--games-per-process P]\n"
               "                    [--cap-minutes M] [--last-level L] [--recordings DIR] [--keep-recordings]\n"
               "                    [--progress] [--trace]\n");
  return 2;
}

struct NumberOption {
  const char* name;
  void (*set)(FleetOptions& options, long long value);
};

// Captureless lambdas convert to plain function pointers, so a new numeric option needs just a row
// here and its usage text. Minutes become milliseconds: a cap of 2 is stored as 120000.
constexpr NumberOption NumberOptions[] = {
    {"--games", [](FleetOptions& o, long long v) { o.games = static_cast<int>(v); }},
    {"--jobs", [](FleetOptions& o, long long v) { o.jobs = static_cast<int>(v); }},
    {"--games-per-process", [](FleetOptions& o, long long v) { o.gamesPerProcess = static_cast<int>(v); }},
    {"--cap-minutes", [](FleetOptions& o, long long v) { o.gameCapMs = v * 60 * 1000; }},
    {"--last-level", [](FleetOptions& o, long long v) { o.lastLevel = static_cast<int>(v); }},
};

// One option with its value; false when it is malformed.
bool TakeOption(FleetOptions& options, const std::string& name, const char* text) {
  // The folder must already exist; it is not created here.
  if (name == "--recordings") {
    options.recordingsDir = text;
    return std::filesystem::is_directory(options.recordingsDir);
  }
  if (name == "--seed") {
    options.firstClock = kelvarin::bot::ParseClock(text);
    return options.firstClock >= 0;
  }
  long long value = 0;
  // Zero is refused for every numeric option, so "--jobs 0" ends in the usage text.
  if (!Number(text, value) || value == 0) return false;
  for (const NumberOption& option : NumberOptions) {
    if (name != option.name) continue;
    option.set(options, value);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  FleetOptions options;
  // hardware_concurrency may return 0 when the count is unknown; at least one job remains.
  options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  options.binary = KELVARIN_HEADLESS_BINARY;
  options.resourceDir = KELVARIN_GAME_DIR;
  options.tempRoot = std::filesystem::temp_directory_path().string();
  options.scoreKey = KELVARIN_SCORE_KEY;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--progress" || name == "--trace" || name == "--keep-recordings") {
      (name == "--progress" ? options.progress : name == "--trace" ? options.trace : options.keepRecordings) = true;
      continue;
    }
    // The bounds test must come first, as it guards argv[i + 1].
    if (i + 1 >= argc || !TakeOption(options, name, argv[i + 1])) return Usage();
    // Steps over the value: with "--games 5 --trace", i goes from 1 to 2 here and the loop moves
    // on to 3.
    ++i;
  }
  const kelvarin::bot::FleetResult result = kelvarin::bot::RunFleet(options);
  std::fputs(kelvarin::bot::Report(result, options).c_str(), stdout);
  // Both checks must pass for status 0, so scripts can rely on it without reading the report.
  return kelvarin::bot::Tally(result).failedGames == 0 && kelvarin::bot::Failures(result).empty() ? 0 : 1;
}
