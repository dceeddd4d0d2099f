/*
 * Runs the game as a child process and watches it from outside, through its exit status and the
 * files it leaves. Both ways of starting it fork, set up the child's input, output and DISPLAY,
 * and end in RunGame, which replaces the child with the game, while the parent gets the process id
 * back at once. That id goes to WaitForExit, which also reaps the child. Resource files have to be
 * in the folder before the start, because the child picks its binary by looking for them.
 */
#include "game_process.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/resource_files.h"

namespace kelvarin::testing {

namespace {

bool HoldsResources(const std::filesystem::path& folder) {
  for (const char* name : ResourceFiles)
    if (!std::filesystem::exists(folder / name)) return false;
  return true;
}

// A folder without the five files gets the program that has none beside
// it, so that the files are missing.
// The game's settings and data folders are the folder's own, so that no
// player's settings reach a test and no test's reach a player.
[[noreturn]] void RunGame(const std::filesystem::path& folder,
                          const std::vector<std::string>& options = {}) {
  const char* binary = HoldsResources(folder) ? KELVARIN_BINARY : KELVARIN_BARE_BINARY;
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  // execv takes an array of pointers ended by a null one. These lead into the strings of options,
  // which live until the call.
  std::vector<char*> argv = {const_cast<char*>(binary)};
  for (const std::string& option : options) argv.push_back(const_cast<char*>(option.c_str()));
  argv.push_back(nullptr);
  if (chdir(folder.c_str()) == 0) execv(binary, argv.data());
  // Reached only when chdir or execv failed. _exit skips the exit handlers and stream buffers
  // copied from the test process, and WaitForExit then gives 127.
  _exit(127);
}

}  // namespace

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

bool ResourcesBuilt() {
  for (const char* name : ResourceFiles)
    if (!std::filesystem::exists(std::filesystem::path(KELVARIN_GAME_DIR) / name)) return false;
  return std::filesystem::exists(KELVARIN_BINARY);
}

TempFolder::TempFolder() {
  char name[] = "/tmp/kelvarin-window-XXXXXX";
  // mkdtemp writes the new name over the X's, so name has to be a writable array. On failure path
  // stays empty, and the destructor then removes nothing.
  if (mkdtemp(name)) path = name;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

void CopyResources(const std::filesystem::path& folder) {
  for (const char* name : ResourceFiles)
    std::filesystem::copy_file(std::filesystem::path(KELVARIN_GAME_DIR) / name, folder / name);
}

pid_t StartGame(const std::filesystem::path& folder, const std::string& display,
                const char* option) {
  return StartGame(folder, display, std::vector<std::string>{option});
}

pid_t StartGame(const std::filesystem::path& folder, const std::string& display,
                const std::vector<std::string>& options) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int input = open("/dev/null", O_RDONLY);
  const int output = open((folder / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(input, STDIN_FILENO);
  dup2(output, STDOUT_FILENO);
  dup2(output, STDERR_FILENO);
  if (display.empty()) {
    unsetenv("DISPLAY");
  } else {
    setenv("DISPLAY", display.c_str(), 1);
    // A sanitizer build's leak check would fail the run for what the D-Bus
    // and GL libraries behind SDL keep until exit, allocated where no stack
    // can name them.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
  }
  RunGame(folder, options);
}

pid_t StartGameOnTerminal(const std::filesystem::path& folder, int& terminal) {
  // The child gets the new terminal as its standard input, output and error, so no output.txt is
  // written here.
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid != 0) return pid;
  unsetenv("DISPLAY");
  RunGame(folder);
}

int WaitForExit(pid_t pid, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      // The killed child is waited for too, so that no zombie stays behind.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A death by signal counts as 128 plus its number, as in a shell: SIGSEGV, 11, gives 139.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool AwaitWholePng(const std::filesystem::path& file, std::chrono::milliseconds timeout) {
  static const std::string End("IEND\xAE\x42\x60\x82", 8);
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const std::string bytes = ReadWhole(file);
    // The size comes first, since for a file shorter than eight bytes, or one not there yet, which
    // reads as empty, the subtraction would wrap round.
    if (bytes.size() >= End.size() &&
        bytes.compare(bytes.size() - End.size(), End.size(), End) == 0)
      return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace kelvarin::testing
