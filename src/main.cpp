// Chooses the host (a window, or the headless harness), runs the game on
// it and turns the game's end into the program's exit code.
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "hosts/common/gamepad.h"
#include "hosts/common/recording.h"
#include "hosts/common/version.h"
#include "hosts/headless/headless_device.h"
#if KELVARIN_WINDOW
#include "hosts/common/replay_script.h"
#include "hosts/sdl/sdl_device.h"
#endif
#include "game/game.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "program/folder_access.h"
#include "program/game_folders.h"
#include "program/keys_table.h"
#include "program/process.h"
#include "program/settings.h"
#include "run/run_game.h"
#include "scores/score_file.h"
#include "shell/harness_state.h"
#include "verify/verify.h"

namespace {

using namespace kelvarin;

constexpr std::string_view Usage =
    "usage: kelvarin [--fullscreen | --windowed] [--scale sharp|integer] [--scores FILE] [--record FILE]\n"
    "       kelvarin [--fullscreen | --windowed] [--scale sharp|integer] [--scores FILE] --replay FILE\n"
    "       kelvarin --headless [--clock HH:MM:SS] [--date MM-DD-YYYY] [--script FILE] [--scores FILE] [--record FILE]\n"
    "       kelvarin --verify FILE [--scores FILE]\n"
    "       kelvarin --help | --version\n";

constexpr std::string_view Help =
    "\n"
    "options:\n"
    "  --fullscreen       start in full screen\n"
    "  --windowed         start in a window, whatever was remembered\n"
    "  --scale sharp      show the screen at 4:3, sharp (the default)\n"
    "  --scale integer    every screen pixel the same whole number of pixels, with black borders\n"
    "  --scores FILE      keep the high scores in FILE\n"
    "  --record FILE      write the game's input to FILE as a harness script, as it happens\n"
    "  --replay FILE      play a recording back in the window at its own pace\n"
    "  --headless         run without a window, driven by harness commands on standard input\n"
    "  --clock HH:MM:SS   (headless) the time of day the game starts at\n"
    "  --date MM-DD-YYYY  (headless) the date the game reads\n"
    "  --script FILE      (headless) read the commands from FILE\n"
    "  --verify FILE      replay a recording headless and check it against its end notes\n"
    "                     (with --scores FILE, from that score table; else from none)\n"
    "  --version          show the version and the build\n"
    "  --help             show this\n";

constexpr std::string_view Files =
    "The game's five files are looked for in the current folder, beside the program, then in\n"
    "../share/kelvarin beside the program's folder. Settings: $XDG_CONFIG_HOME/kelvarin/kelvarin.ini.\n";
constexpr int UsageExit = 2;

// The harness alone (kelvarin-headless, and the harness in WebAssembly under
// node) has no window, links no window system, and runs headless with or
// without --headless.
#if KELVARIN_WINDOW
constexpr bool HasWindow = true;
#else
constexpr bool HasWindow = false;
#endif

struct Options {
  bool help = false;
  bool version = false;
  bool fullscreen = false;
  bool windowed = false;
  bool headless = false;
  bool headlessOptionSeen = false;  // --clock, --date or --script
  bool scaleSeen = false;
  WindowScale scale = WindowScale::Sharp;
  HeadlessOptions harness;
  std::string script;
  std::string scores;
  std::string record;  // the file the game's recording goes to
  std::string replay;  // the recording the window plays back
  std::string verify;  // the recording to check
};

// Reads the command line into options; the problem when it is not one.
std::string ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help") {
      options.help = true;
    } else if (option == "--version") {
      options.version = true;
    } else if (option == "--fullscreen") {
      options.fullscreen = true;
    } else if (option == "--windowed") {
      options.windowed = true;
    } else if (option == "--scale" || option == "--scores") {
      if (i + 1 == argc) return std::string(option) + " needs a value";
      const std::string value = argv[++i];
      if (option == "--scores") {
        if (value.empty()) return "--scores needs a file name";
        options.scores = value;
      } else if (!ParseScaling(value, options.scale)) {
        return "bad value for --scale: " + value + " (sharp or integer)";
      }
      options.scaleSeen = options.scaleSeen || option == "--scale";
    } else if (option == "--headless") {
      options.headless = true;
    } else if (option == "--record" || option == "--replay" || option == "--verify") {
      if (i + 1 == argc) return std::string(option) + " needs a value";
      (option == "--record"   ? options.record
       : option == "--replay" ? options.replay
                              : options.verify) = argv[++i];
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
  if (!options.verify.empty() &&
      (options.headless || options.fullscreen || options.windowed || options.scaleSeen ||
       !options.record.empty() || !options.replay.empty()))
    return "--verify replays headless by itself; it takes --scores only";
  if (!HasWindow) {
    if (options.fullscreen || options.windowed || options.scaleSeen || !options.replay.empty())
      return "this program has no window (kelvarin has): --fullscreen, --windowed, --scale and "
             "--replay need one";
    // --verify replays headless by itself.
    options.headless = options.verify.empty();
  }
  if (options.headlessOptionSeen && !options.headless)
    return "--clock, --date and --script need --headless";
  if (options.headless && (options.fullscreen || options.windowed || options.scaleSeen))
    return "--fullscreen, --windowed and --scale need a window, not --headless";
  if (options.fullscreen && options.windowed)
    return "--fullscreen and --windowed exclude each other";
  if (!options.replay.empty() && options.headless)
    return "--replay plays in a window; headless, --script plays a recording";
  if (!options.replay.empty() && !options.record.empty())
    return "--replay and --record exclude each other";
  return "";
}

// The files the command line names, as they stand on disk: no folder for
// any of them, and a recording never written over the script it records.
std::string CheckNamedFiles(const Options& options) {
  const std::pair<const char*, const std::string&> named[] = {{"--script", options.script},
                                                              {"--replay", options.replay},
                                                              {"--scores", options.scores},
                                                              {"--record", options.record}};
  for (const auto& [option, name] : named)
    if (!name.empty() && KindOf(name) == NameKind::Folder)
      return std::string(option) + " names a folder, not a file: " + name;
  if (!options.record.empty() && !options.script.empty() &&
      SameFile(options.record, options.script))
    return "--record would write over the script it reads: " + options.record;
  if (!options.replay.empty() && KindOf(options.replay) == NameKind::Other)
    return "--replay needs a recording in a file, not a device or a pipe: " + options.replay;
  return "";
}

int UsageError(const std::string& problem) {
  std::cerr << "kelvarin: " << problem << "\n" << Usage;
  return UsageExit;
}

// The folders of the game's files, told on standard error when none holds
// them; then the game shows its missing-files message as it always did.
GameFolders FindFolders(const Options& options) {
  GameFolders folders = FindGameFolders(PlacesOfThisProcess(options.scores));
  if (!folders.found) std::cerr << NotFoundLine(folders) << "\n";
  if (folders.found && !HasScoreFile(folders))
    std::cerr << "kelvarin: no home folder to keep the high scores in (HOME is not set, and the "
                 "user has none); they are kept until the game ends\n";
  if (!folders.dataFolder.empty() && !MakeFolders(folders.dataFolder))
    std::cerr << "kelvarin: cannot make " << folders.dataFolder << " for the high scores\n";
  return folders;
}

// What the harness and the recording are told of the game: the harness
// reads the play state as the game goes and hears the exit code; the
// recording ends with the screen and the state the game ended on.
GameWatch WatchOf(Device& host, HeadlessDevice* harness, Recorder* recorder) {
  return {
      [harness](Game& game) {
        if (harness) harness->SetStateReporter([&game] { return DescribeState(game.state); });
      },
      [&host, harness, recorder](Game& game, int code) {
        if (recorder)
          recorder->End(host.Now(), EndNotes(game.pc.surface, code, DescribeState(game.state),
                                             DigestOfFile(PathOnDisk(game.pc.disk, ScoreFile))));
        if (harness) harness->ReportEnd(code);
      },
  };
}

int Play(Device& host, HeadlessDevice* harness, Recorder& recorder, const Disk& disk) {
  return RunGame(host, WatchOf(host, harness, recorder.IsOpen() ? &recorder : nullptr), disk);
}

// A recording played with other files than the game it holds is told of on
// standard error; it plays on all the same.
void TellOfOtherFiles(const std::string& recording, const Disk& disk) {
  std::ifstream file(recording, std::ios::binary);
  const RecordingHeader header = ReadRecordingHeader(file);
  // A script that is no recording names no files, and this game's are not
  // read for their digests.
  if (header.files.empty()) return;
  const std::string line = DifferingFilesLine(header.files, FilesPlayedWith(disk, ScoreFile));
  if (!line.empty()) std::cerr << line << "\n";
}

int RunHeadless(const Options& options) {
  std::ifstream script;
  if (!options.script.empty()) {
    script.open(options.script, std::ios::binary);
    if (!script) return UsageError("cannot read the script " + options.script);
  }
  HeadlessDevice harness(options.script.empty() ? std::cin : script, std::cout, options.harness);
  const Disk disk = FindFolders(options).disk;
  if (!options.script.empty()) TellOfOtherFiles(options.script, disk);
  Recorder recorder;
  std::string problem;
  if (!options.record.empty()) {
    const RecordingStart start{"headless", options.harness.clockStart, options.harness.date,
                               FilesPlayedWith(disk, ScoreFile)};
    if (!recorder.Open(options.record, start, problem)) return UsageError(problem);
    harness.SetRecorder(recorder);
  }
  return Play(harness, &harness, recorder, disk);
}

// Checks a recording with the game's own resource files, from the score
// table --scores names or from none.
int RunVerify(const Options& options) {
  Disk disk = FindGameFolders(PlacesOfThisProcess("")).disk;
  disk.elsewhere.clear();
  return VerifyRecording(options.verify, disk, options.scores, std::cout, std::cerr);
}

#if KELVARIN_WINDOW
// The window as the settings remember it, the command line having the
// last word; at the end, the settings are kept as the window stood.
int RunWindow(const Options& options) {
  // The recording is read through once before the window opens, so that a
  // broken one is refused at once, then again as it plays.
  std::ifstream file;
  std::optional<ReplayReader> replay;
  std::string problem;
  if (!options.replay.empty()) {
    file.open(options.replay, std::ios::binary);
    if (!file) return UsageError("cannot read the recording " + options.replay);
    if (!CheckReplayScript(file, problem)) return UsageError(options.replay + ", " + problem);
    file.clear();
    file.seekg(0);
    replay.emplace(file);
  }
  const GameFolders folders = FindFolders(options);
  const std::string settingsPath = SettingsFileFor(folders);
  Settings settings = LoadSettings(settingsPath);
  if (options.fullscreen || options.windowed) settings.window.fullscreen = options.fullscreen;
  const Disk& disk = folders.disk;
  if (!options.replay.empty()) TellOfOtherFiles(options.replay, disk);
  Recorder recorder;
  try {
    // A scale on the command line is for this run; the file keeps its own.
    SdlDevice window(settings.window, options.scaleSeen ? options.scale : settings.scale);
    window.PauseWhenAway(settings.pauseWhenAway);
    if (const std::string log = EnvironmentValue("KELVARIN_PRESENT_LOG"); !log.empty())
      window.LogPresents(log);
    if (replay) window.Replay(*replay);
    if (!options.record.empty()) {
      if (!recorder.Open(
              options.record,
              {"window", window.StartTimeOfDay(), window.Today(), FilesPlayedWith(disk, ScoreFile)},
              problem))
        return UsageError(problem);
      window.Record(recorder);
    }
    const int code = Play(window, nullptr, recorder, disk);
    if (const std::optional<WindowStart> standing = window.WindowNow()) {
      settings.window = *standing;
      SaveSettings(settingsPath, settings);
    }
    return code;
  } catch (const ProgramEnd& end) {
    return ExitCode(end);
  }
}
#else
// Every run of a program without a window is headless.
int RunWindow(const Options& options) { return RunHeadless(options); }
#endif

}  // namespace

int main(int argc, char** argv) {
  PrepareProcess(argc, argv);
  Options options;
  if (const std::string problem = ParseOptions(argc, argv, options); !problem.empty())
    return UsageError(problem);
  if (const std::string problem = CheckNamedFiles(options); !problem.empty() && !options.help)
    return UsageError(problem);
  if (options.help) {
    std::cout << Usage << Help << "\nkeys:\n";
    for (const KeyHelp& key : KeysTable)
      std::cout << "  " << std::left << std::setw(19) << key.key << key.does << "\n";
    std::cout << "\ngamepad:\n";
    for (const PadHelpLine& line : GamepadHelp)
      std::cout << "  " << std::left << std::setw(19) << line.button << line.meaning << "\n";
    std::cout << "\n" << Files;
    return 0;
  }
  if (options.version) {
    std::cout << "Kelvarin " << KelvarinVersion << " (build " << KelvarinBuild << ")\n";
    return 0;
  }
  if (!options.verify.empty()) return RunVerify(options);
  return options.headless ? RunHeadless(options) : RunWindow(options);
}
