/*
 * Starts a program by forking and setting the child up in Become, which ends in execv and does not
 * return. StartProcess wires the standard streams from the Stream settings, while
 * StartProcessOnTerminal leaves them to the new pseudo-terminal. The caller owns the returned id
 * and passes it to one of the WaitForExit functions, which collect the child and turn its status
 * into a code.
 */
#include "support/process.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

namespace kelvarin::testing {

namespace {

// The stream as descriptor target of the child, or nothing to do.
void Redirect(const Stream& stream, int target, int flags) {
  // A given descriptor wins over a file. Files are opened close-on-exec, so the program inherits
  // just the copy that dup2 makes.
  int from = stream.descriptor;
  if (from < 0 && !stream.file.empty()) from = open(stream.file.c_str(), flags | O_CLOEXEC, 0644);
  if (from < 0 && target == STDIN_FILENO) from = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (from >= 0 && from != target) dup2(from, target);
}

// In the child: its streams (unless on a terminal), environment and
// folder, then the program.
[[noreturn]] void Become(const ProcessStart& start, bool streams) {
  if (streams) {
    Redirect(start.input, STDIN_FILENO, O_RDONLY);
    Redirect(start.output, STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
    // Has to come after the output is redirected, since it copies whatever standard output is at
    // this moment.
    if (start.errorToOutput)
      dup2(STDOUT_FILENO, STDERR_FILENO);
    else
      Redirect(start.error, STDERR_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
  }
  for (const auto& [name, value] : start.environment) {
    if (value.empty())
      unsetenv(name.c_str());
    else
      setenv(name.c_str(), value.c_str(), 1);
  }
  // The last argument 0 keeps existing values. A variable unset above counts as missing here, so a
  // default can set it again.
  for (const auto& [name, value] : start.defaults) setenv(name.c_str(), value.c_str(), 0);
  std::vector<char*> argv = {const_cast<char*>(start.program.c_str())};
  for (const std::string& argument : start.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // The folder is changed first, so a relative program path is looked up from the new folder.
  if (start.folder.empty() || chdir(start.folder.c_str()) == 0)
    execv(start.program.c_str(), argv.data());
  // Reached only when chdir or execv failed. _exit skips the exit handlers and stream buffers
  // copied from the parent.
  _exit(127);
}

int ExitCode(int status) {
  // A process ended by SIGKILL, signal 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

pid_t StartProcess(const ProcessStart& start) {
  const pid_t pid = fork();
  if (pid == 0) Become(start, true);
  return pid;
}

pid_t StartProcessOnTerminal(const ProcessStart& start, int& terminal) {
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) Become(start, false);
  return pid;
}

int WaitForExit(pid_t pid, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      // Collects the killed child, so that no zombie stays behind.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return ExitCode(status);
}

int WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return 255;
  return ExitCode(status);
}

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

}  // namespace kelvarin::testing
