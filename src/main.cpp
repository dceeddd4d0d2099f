// Chooses the host (a window, or the headless harness), runs the game on
// it and turns the game's end into the program's exit code.
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "devices/headless/headless_device.h"
#if KELVARIN_WINDOW
#include "devices/sdl/sdl_device.h"
#endif
#include "game/game.h"
#include "platform/program_end.h"
#include "run/run_game.h"
#include "shell/harness_state.h"

namespace {

using namespace kelvarin;

constexpr std::string_view Usage =
    "usage: kelvarin [--fullscreen]\n"
    "       kelvarin --headless [--clock HH:MM:SS] [--date MM-DD-YYYY] [--script FILE]\n"
    "       kelvarin --help\n";
constexpr int UsageExit = 2;

struct Options {
  bool help = false;
  bool fullscreen = false;
  bool headless = false;
  bool headlessOptionSeen = false;  // --clock, --date or --script
  HeadlessOptions harness;
  std::string script;
};

// Reads the command line into options; the problem when it is not one.
std::string ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help") {
      options.help = true;
    } else if (option == "--fullscreen") {
      options.fullscreen = true;
    } else if (option == "--headless") {
      options.headless = true;
    } else if (option == "--clock" || option == "--date" || option == "--script") {
      if (i + 1 == argc) return std::string(option) + " needs a value";
      const std::string_view value = argv[++i];
      options.headlessOptionSeen = true;
      if (option == "--script")
        options.script = value;
      else if (option == "--clock" ? !ParseClockOption(value, options.harness.clockStart)
                                   : !ParseDateOption(value, options.harness.date))
        return "bad value for " + std::string(option) + ": " + std::string(value);
    } else {
      return "unknown option " + std::string(option);
    }
  }
  if (options.headlessOptionSeen && !options.headless) return "--clock, --date and --script need --headless";
  if (options.fullscreen && options.headless) return "--fullscreen and --headless exclude each other";
  return "";
}

int UsageError(const std::string& problem) {
  std::cerr << "kelvarin: " << problem << "\n" << Usage;
  return UsageExit;
}

int RunHeadless(const Options& options) {
  std::ifstream script;
  if (!options.script.empty()) {
    script.open(options.script, std::ios::binary);
    if (!script) return UsageError("cannot read the script " + options.script);
  }
  HeadlessDevice harness(options.script.empty() ? std::cin : script, std::cout, options.harness);
  const GameWatch watch = {
      [&harness](Game& game) { harness.SetStateReporter([&game] { return DescribeState(game.state); }); },
      [&harness](int code) { harness.ReportEnd(code); },
  };
  return RunGame(harness, watch);
}

#if KELVARIN_WINDOW
int RunWindow(bool fullscreen) {
  try {
    SdlDevice window(fullscreen);
    return RunGame(window);
  } catch (const ProgramEnd& end) {
    return ExitCode(end);
  }
}
#else
// The build of the harness alone (WebAssembly under node) has no window.
int RunWindow(bool) { return UsageError("this build has no window; it runs --headless only"); }
#endif

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const std::string problem = ParseOptions(argc, argv, options); !problem.empty()) return UsageError(problem);
  if (options.help) {
    std::cout << Usage;
    return 0;
  }
  return options.headless ? RunHeadless(options) : RunWindow(options.fullscreen);
}
