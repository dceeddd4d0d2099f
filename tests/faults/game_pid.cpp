/*
 * Scans /proc for a child of this process whose working directory is the client's folder, and
 * repeats the scan every 5 ms until one shows or five seconds have passed.
 */
#include "game_pid.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace kelvarin::testing {

namespace {

namespace fs = std::filesystem;

// The parent's id from /proc/PID/stat: the second field after the name,
// which ends at the last ")".
pid_t ParentOf(const fs::path& process) {
  std::ifstream in(process / "stat");
  std::string stat;
  std::getline(in, stat);
  const std::size_t name = stat.rfind(')');
  if (name == std::string::npos) return -1;
  char state = 0;
  pid_t parent = -1;
  std::istringstream rest(stat.substr(name + 1));
  rest >> state >> parent;
  return parent;
}

pid_t ChildIn(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (ParentOf(entry.path()) != getpid()) continue;
    // A process can end between the listing and this read; the error then yields an empty path,
    // which matches no folder.
    std::error_code unreadable;
    if (fs::read_symlink(entry.path() / "cwd", unreadable) == folder) return std::stoi(name);
  }
  return -1;
}

}  // namespace

pid_t GamePid(const HarnessClient& game) {
  // The cwd link names a path with its symlinks resolved, so a folder reached through a link would
  // not match unless resolved too.
  const fs::path folder = fs::canonical(game.Folder());
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    const pid_t pid = ChildIn(folder);
    if (pid > 0 || std::chrono::steady_clock::now() > end) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace kelvarin::testing
