/*
 * Runs the headless game as a child process and talks to it in lines: a command goes out on one
 * socket and its reply comes back on another. Send writes a command and ReadLine fetches the
 * answer, and the other queries are built on that pair, so replies stay matched to commands only
 * while each is read once. exitCode_ is negative until the child has been reaped; after that no
 * more is sent and the pid is not waited for again.
 */
#include "support/harness_client.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "hosts/common/recording.h"
#include "platform/resource_files.h"
#include "support/process.h"

namespace kelvarin::testing {

namespace {

namespace fs = std::filesystem;

// A reply that takes longer than this means the game hangs; the process is
// killed so that the test fails instead of waiting forever.
constexpr int ReplyTimeoutMs = 300000;

bool LeftOut(const HarnessOptions& options, const std::string& name) {
  for (const std::string& left : options.resourcesLeftOut)
    if (left == name) return true;
  return false;
}

void FillFolder(const std::string& folder, const HarnessOptions& options) {
  if (options.withResources) {
    for (const char* name : ResourceFiles) {
      if (LeftOut(options, name)) continue;
      std::error_code error;
      fs::copy_file(fs::path(KELVARIN_GAME_DIR) / name, fs::path(folder) / name,
                    fs::copy_options::overwrite_existing, error);
      if (error) ADD_FAILURE() << "cannot copy resource file " << name << ": " << error.message();
    }
  }
  // Written after the resources, so a test can replace one of them by giving a file of the same
  // name.
  for (const auto& [name, content] : options.files) {
    std::ofstream out(fs::path(folder) / name, std::ios::binary);
    out << content;
    if (!out) ADD_FAILURE() << "cannot write " << name << " into " << folder;
  }
}

}  // namespace

HarnessClient::HarnessClient(const HarnessOptions& options) {
  FillFolder(folder_.Path().string(), options);
  // Sockets rather than pipes: a command sent to a game that has died must
  // not kill the test with SIGPIPE (send takes MSG_NOSIGNAL).
  int commands[2];
  int replies[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, commands) != 0 ||
      socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, replies) != 0)
    throw std::runtime_error("socketpair failed");
  // The child gets the second end of each pair, the client keeps the first.
  ProcessStart start;
  // Without all five files here, a game that found them beside the program
  // would not show what is missing.
  start.program = !options.binary.empty() ? options.binary
                  : options.withResources && options.resourcesLeftOut.empty()
                      ? KELVARIN_HEADLESS_BINARY
                      : KELVARIN_BARE_HEADLESS_BINARY;
  start.arguments = {"--headless", "--clock", options.clock, "--date", options.date};
  start.arguments.insert(start.arguments.end(), options.arguments.begin(), options.arguments.end());
  start.folder = folder_.Path();
  start.environment = options.environment;
  start.input.descriptor = commands[1];
  start.output.descriptor = replies[1];
  pid_ = StartProcess(start);
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // The parent must drop its copies of the child's ends; while replies[1] stayed open here, the
  // game's death would not show as the end of the stream.
  close(commands[1]);
  close(replies[1]);
  toGame_ = commands[0];
  fromGame_ = replies[0];
}

HarnessClient::~HarnessClient() {
  if (toGame_ >= 0) close(toGame_);
  if (fromGame_ >= 0) close(fromGame_);
  // Kills and reaps a game that the test left running. The folder is a member and goes after this
  // body, when the process is no longer using it.
  if (pid_ > 0 && exitCode_ < 0) {
    kill(pid_, SIGKILL);
    WaitForExit(pid_);
  }
}

std::string HarnessClient::Send(const std::string& command) {
  if (exitCode_ >= 0) return "exit " + std::to_string(exitCode_);
  const std::string line = command + "\n";
  std::size_t sent = 0;
  // A stream socket may take part of a line, so the rest is sent from where it stopped.
  while (sent < line.size()) {
    const ssize_t n = send(toGame_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the game is gone; its end is read below
    sent += static_cast<std::size_t>(n);
  }
  return ReadLine();
}

// Strips the "ok " from a reply: "ok 14" gives "14", and a bare "ok" gives an empty string. Other
// replies, an exit included, fail the test.
std::string HarnessClient::Value(const std::string& command) {
  const std::string reply = Send(command);
  if (reply == "ok") return "";
  if (reply.rfind("ok ", 0) == 0) return reply.substr(3);
  ADD_FAILURE() << "`" << command << "` answered `" << reply << "`";
  return "";
}

std::string HarnessClient::State(const std::string& name) {
  std::istringstream pairs(Value("state"));
  std::string pair;
  while (pairs >> pair)
    if (pair.rfind(name + "=", 0) == 0) return pair.substr(name.size() + 1);
  ADD_FAILURE() << "the state has no " << name;
  return "";
}

int HarnessClient::Pixel(int x, int y, int page) {
  const std::string value =
      Value("pixel " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(page));
  // An empty value becomes -1, because stoi would throw on it.
  return value.empty() ? -1 : std::stoi(value);
}

std::vector<unsigned char> HarnessClient::Dump(int page) {
  // Beside the game's folder, which a test may have made refuse new files.
  const std::string name = folder_.Path().string() + ".page" + std::to_string(page) + ".dump";
  if (Send("dump " + name + " " + std::to_string(page)) != "ok") {
    ADD_FAILURE() << "dump of page " << page << " failed";
    return {};
  }
  std::ifstream in(name, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  // The file lies outside the temporary folder, whose removal would not take it along.
  fs::remove(name);
  return bytes;
}

std::string HarnessClient::PageDigests() {
  const std::vector<unsigned char> page0 = Dump(0), page1 = Dump(1);
  return "0=" + PageDigest(page0.data(), page0.size()) +
         " 1=" + PageDigest(page1.data(), page1.size());
}

void HarnessClient::Run(int ms) {
  const std::string reply = Send("run " + std::to_string(ms));
  // An exit is accepted too, as the game may end while the time runs.
  if (reply.rfind("ok ", 0) != 0 && reply.rfind("exit ", 0) != 0)
    ADD_FAILURE() << "run " << ms << " answered `" << reply << "`";
}

// Closing the command socket ends the game's input. Replies still under way are read and dropped
// until the exit is seen.
int HarnessClient::Finish() {
  if (toGame_ >= 0) {
    close(toGame_);
    toGame_ = -1;
  }
  while (exitCode_ < 0) ReadLine();
  return exitCode_;
}

// Once the game has ended this sends no signal and returns the code already recorded.
int HarnessClient::Kill() {
  if (exitCode_ < 0) {
    kill(pid_, SIGKILL);
    exitCode_ = WaitForExit(pid_);
  }
  return exitCode_;
}

std::string HarnessClient::ReadFile(const std::string& name) const {
  std::ifstream in(folder_.Path() / name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// One reply line. An "exit N" line, or the end of the stream when the game
// died without one, reaps the process and records its code.
std::string HarnessClient::ReadLine() {
  for (;;) {
    // Buffered text is served before the socket is read, as one read can bring several lines:
    // "ok\nok 5\n" answers this call and the next.
    const std::size_t end = buffered_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      if (line.rfind("exit ", 0) == 0) {
        // The code comes from the process itself, not from the number in the line.
        exitCode_ = WaitForExit(pid_);
        return "exit " + std::to_string(exitCode_);
      }
      return line;
    }
    pollfd ready = {fromGame_, POLLIN, 0};
    const int polled = poll(&ready, 1, ReplyTimeoutMs);
    if (polled < 0 && errno == EINTR) continue;
    char chunk[4096];
    const ssize_t n = polled > 0 ? read(fromGame_, chunk, sizeof chunk) : -1;
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) {
      buffered_.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (polled == 0) {
      ADD_FAILURE() << "no reply from the game for " << ReplyTimeoutMs / 1000 << " s; killed";
      // Without the kill, the wait below would hang on a game that never ends.
      kill(pid_, SIGKILL);
    }
    exitCode_ = WaitForExit(pid_);
    return "exit " + std::to_string(exitCode_);
  }
}

}  // namespace kelvarin::testing
