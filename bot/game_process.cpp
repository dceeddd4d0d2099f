/*
 * Runs the game as a child process in a folder of its own and talks to it in lines: a command goes
 * to its standard input and one reply comes back from its standard output. Send does this
 * exchange, Expect insists on an ok, and Run, State and Dump take their values from what Expect
 * lets through. ReadLine notices the child's end and has Reap store the exit code, after which
 * Send only repeats that code. The folder is deleted with its GameFolder, which therefore has to
 * outlive the process.
 */
#include "game_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/resource_files.h"

namespace kelvarin::bot {

namespace {

namespace fs = std::filesystem;

// The child's working directory is the game folder, so this bare name in the command means the
// same file that Dump opens there.
constexpr const char* DumpName = ".bot-page.dump";

bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

}  // namespace

GameFolder::GameFolder(const std::string& resourceDir, const std::string& tempRoot) {
  // mkdtemp replaces the six X's in place, so the string holds the real path afterwards.
  std::string pattern = (fs::path(tempRoot) / "kelvarin-bot-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw GameFailure("cannot make a folder under " + tempRoot);
  path_ = pattern;
  for (const char* name : ResourceFiles) {
    std::error_code error;
    fs::copy_file(fs::path(resourceDir) / name, fs::path(path_) / name, error);
    if (error) throw GameFailure("cannot copy " + std::string(name) + ": " + error.message());
  }
}

GameFolder::~GameFolder() {
  std::error_code error;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, error);
}

std::string GameFolder::ReadFile(const std::string& name) const {
  std::ifstream in(fs::path(path_) / name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

GameProcess::GameProcess(const GameStart& start) : folder_(start.folder), replyTimeout_(start.replyTimeout) {
  // Sockets rather than pipes, so that writing to a game that has died
  // gives an error instead of SIGPIPE.
  int commands[2];
  // One pair for each direction, end 0 for the bot and end 1 for the game. Close-on-exec keeps
  // these ends out of games started by other threads, where an open copy would hide the end of
  // this stream; the dup2 copies stay open across exec.
  int replies[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, commands) != 0) throw GameFailure("socketpair");
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, replies) != 0) throw GameFailure("socketpair");
  pid_ = fork();
  if (pid_ < 0) throw GameFailure("fork");
  if (pid_ == 0) {
    // The child leaves by _exit, so it does not run the bot's exit handlers or flush its copied
    // buffers. Code 126 means the folder could not be entered, 127 that the program could not be
    // run.
    if (chdir(start.folder.c_str()) != 0) _exit(126);
    dup2(commands[1], STDIN_FILENO);
    dup2(replies[1], STDOUT_FILENO);
    if (start.record.empty())
      execl(start.binary.c_str(), "kelvarin", "--headless", "--clock", start.clock.c_str(),
            static_cast<char*>(nullptr));
    else
      execl(start.binary.c_str(), "kelvarin", "--headless", "--clock", start.clock.c_str(), "--record",
            start.record.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // If the bot kept the game's ends open, reading would never reach the end of the stream after
  // the game dies.
  close(commands[1]);
  close(replies[1]);
  toGame_ = commands[0];
  fromGame_ = replies[0];
}

GameProcess::~GameProcess() {
  if (toGame_ >= 0) close(toGame_);
  if (fromGame_ >= 0) close(fromGame_);
  // A negative exitCode_ means not yet reaped; once reaped, the pid could belong to another
  // process and must not be killed.
  if (pid_ > 0 && exitCode_ < 0) {
    kill(pid_, SIGKILL);
    Reap();
  }
}

void GameProcess::Reap() {
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) {
      exitCode_ = 255;
      return;
    }
  }
  // Death by a signal becomes 128 plus its number, so SIGKILL (9) gives 137.
  exitCode_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

std::string GameProcess::Send(const std::string& command) {
  if (Ended()) return "exit " + std::to_string(exitCode_);
  const std::string line = command + "\n";
  std::size_t sent = 0;
  while (sent < line.size()) {
    const ssize_t n = send(toGame_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the game is gone; ReadLine sees its end
    sent += static_cast<std::size_t>(n);
  }
  return ReadLine();
}

std::string GameProcess::Expect(const std::string& command) {
  const std::string reply = Send(command);
  // "ok 1200" yields "1200" and a bare "ok" an empty string; anything else, an exit reply
  // included, throws.
  if (reply != "ok" && !StartsWith(reply, "ok ")) throw GameFailure("`" + command + "` answered `" + reply + "`");
  return reply.size() > 3 ? reply.substr(3) : "";
}

long long GameProcess::Run(int ms) {
  virtualMs_ = std::stoll(Expect("run " + std::to_string(ms)));
  return virtualMs_;
}

std::map<std::string, long long> GameProcess::State() {
  std::istringstream pairs(Expect("state"));
  std::map<std::string, long long> values;
  std::string pair;
  while (pairs >> pair) {
    // A pair such as "level=3" is split at its first equals sign.
    const std::size_t equals = pair.find('=');
    if (equals == std::string::npos) throw GameFailure("state pair without a value: " + pair);
    values[pair.substr(0, equals)] = std::stoll(pair.substr(equals + 1));
  }
  return values;
}

std::vector<unsigned char> GameProcess::Dump(int page) {
  // Waiting for the ok comes first, so the file is not opened before the game has answered.
  Expect(std::string("dump ") + DumpName + " " + std::to_string(page));
  std::ifstream in(fs::path(folder_) / DumpName, std::ios::binary);
  std::vector<unsigned char> pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (pixels.size() != 640u * 350u) throw GameFailure("a page dump of " + std::to_string(pixels.size()) + " bytes");
  return pixels;
}

// Gives -1 when the status file cannot be read or has no VmRSS entry, as after the process is
// reaped.
long GameProcess::ResidentKb() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      long kb = -1;
      status >> kb;
      return kb;
    }
  }
  return -1;
}

// One reply line; "exit N", or the end of the stream, reaps the process.
std::string GameProcess::ReadLine() {
  for (;;) {
    // One read may bring part of a line or several lines; what follows the first newline stays in
    // buffered_ for the next call.
    const std::size_t end = buffered_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      if (StartsWith(line, "exit ")) {
        Reap();
        return "exit " + std::to_string(exitCode_);
      }
      return line;
    }
    pollfd ready = {fromGame_, POLLIN, 0};
    // The timeout starts again after each chunk, so it limits the silence between chunks, not the
    // whole reply.
    const int polled = poll(&ready, 1, static_cast<int>(replyTimeout_.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) {
      kill(pid_, SIGKILL);
      Reap();
      throw GameFailure("no reply within " + std::to_string(replyTimeout_.count()) + " ms; the game was killed");
    }
    char chunk[4096];
    const ssize_t n = read(fromGame_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) {
      buffered_.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    // The stream ended without an exit line, as when the game crashes; the code then comes from
    // waitpid alone.
    Reap();
    return "exit " + std::to_string(exitCode_);
  }
}

}  // namespace kelvarin::bot
