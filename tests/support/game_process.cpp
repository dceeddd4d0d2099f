/*
 * Builds the description of a game process from a folder, a display and options, and hands it to
 * the process helpers, which return its pid. The start functions share WindowGameStart, so
 * settings, data and output land inside the test's folder whichever way the game is started.
 * AwaitWholePng then lets a test wait for a picture that the running game writes.
 */
#include "support/game_process.h"

#include <thread>

#include "platform/resource_files.h"

namespace kelvarin::testing {

namespace {

bool HoldsResources(const std::filesystem::path& folder) {
  for (const char* name : ResourceFiles)
    if (!std::filesystem::exists(folder / name)) return false;
  return true;
}

}  // namespace

ProcessStart WindowGameStart(const std::filesystem::path& folder, const std::string& display,
                             const std::vector<std::string>& options) {
  ProcessStart start;
  // One missing resource file is enough to choose the bare program.
  start.program = HoldsResources(folder) ? KELVARIN_BINARY : KELVARIN_BARE_BINARY;
  start.arguments = options;
  start.folder = folder;
  start.environment = {{"XDG_CONFIG_HOME", (folder / "config").string()},
                       {"XDG_DATA_HOME", (folder / "data").string()},
                       {"DISPLAY", display}};
  // A sanitizer build's leak check would fail the run for what the D-Bus
  // and GL libraries behind SDL keep until exit, allocated where no stack
  // can name them.
  if (!display.empty()) start.defaults = {{"ASAN_OPTIONS", "detect_leaks=0"}};
  start.output.file = folder / "output.txt";
  start.errorToOutput = true;
  return start;
}

pid_t StartGame(const std::filesystem::path& folder, const std::string& display,
                const char* option) {
  return StartGame(folder, display, std::vector<std::string>{option});
}

pid_t StartGame(const std::filesystem::path& folder, const std::string& display,
                const std::vector<std::string>& options) {
  return StartProcess(WindowGameStart(folder, display, options));
}

pid_t StartGameOnTerminal(const std::filesystem::path& folder, int& terminal) {
  return StartProcessOnTerminal(WindowGameStart(folder, ""), terminal);
}

bool AwaitWholePng(const std::filesystem::path& file, std::chrono::milliseconds timeout) {
  // The last eight bytes of a PNG: the IEND type and its checksum. The length is given explicitly
  // for these raw bytes.
  static const std::string End("IEND\xAE\x42\x60\x82", 8);
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const std::string bytes = FileBytes(file);
    if (bytes.size() >= End.size() &&
        bytes.compare(bytes.size() - End.size(), End.size(), End) == 0)
      return true;
    // Checked after the read, so even a zero timeout looks at the file once.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace kelvarin::testing
