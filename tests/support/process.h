// The one way the tests start a program as a process of their own (the
// game headless, in a window or on a terminal, or a program of the build):
// its command line, its folder, its environment and its standard streams.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kelvarin::testing {

// One of the process's standard streams: a descriptor it takes, or a file
// (read, or written afresh). With neither, standard input is /dev/null and
// standard output and error are this process's own.
struct Stream {
  int descriptor = -1;
  std::filesystem::path file;
};

struct ProcessStart {
  std::filesystem::path program;
  std::vector<std::string> arguments;  // after the program's own name
  std::filesystem::path folder;        // its current folder; this one's when empty
  // Variables set in its environment, or unset where the value is empty;
  // then the ones set only where the environment has none.
  std::vector<std::pair<std::string, std::string>> environment;
  std::vector<std::pair<std::string, std::string>> defaults;
  Stream input, output, error;
  bool errorToOutput = false;  // standard error goes where standard output goes
};

// Starts the process; its id. A child that cannot start exits with 127.
pid_t StartProcess(const ProcessStart& start);
// Starts it on a new pseudo-terminal, its standard streams the terminal's;
// terminal is the terminal's controlling side.
pid_t StartProcessOnTerminal(const ProcessStart& start, int& terminal);

// The exit code once the process has ended (128 + the signal that ended
// it), or -1 when it has not ended within timeout (then it is killed).
int WaitForExit(pid_t pid, std::chrono::milliseconds timeout);
// Waits as long as the process runs.
int WaitForExit(pid_t pid);

// The program is found on PATH.
bool OnPath(const std::string& program);

}  // namespace kelvarin::testing
