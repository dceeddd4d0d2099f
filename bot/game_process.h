// One `kelvarin --headless` process in a fresh folder of its own, spoken to
// line by line through the harness protocol.
#pragma once

#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvarin::bot {

// The game broke the protocol, did not answer in time, or ended where it
// should not have: the game cannot go on.
struct GameFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The folder the game runs in: made with the five resource files, removed
// with everything in it at the end.
class GameFolder {
 public:
  GameFolder(const std::string& resourceDir, const std::string& tempRoot);
  ~GameFolder();
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string ReadFile(const std::string& name) const;

 private:
  std::string path_;
};

struct GameStart {
  std::string binary;  // the kelvarin executable
  std::string folder;  // its current directory
  std::string clock;   // --clock HH:MM:SS
  std::string record;  // --record FILE, in the folder; none when empty
  std::chrono::milliseconds replyTimeout{60000};
};

class GameProcess {
 public:
  explicit GameProcess(const GameStart& start);
  ~GameProcess();  // kills the game if it still runs
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // One command, its one reply line. "exit N" when the program ended.
  std::string Send(const std::string& command);
  // Like Send, but anything other than an "ok" reply is a failure.
  std::string Expect(const std::string& command);
  // Lets the game run; the virtual milliseconds since its start.
  long long Run(int ms);
  // The `state` reply as name -> value.
  std::map<std::string, long long> State();
  // A page as 640 x 350 attributes, through `dump` into the game's folder.
  std::vector<unsigned char> Dump(int page = 0);
  bool Ended() const { return exitCode_ >= 0; }
  int ExitCode() const { return exitCode_; }
  long long VirtualMs() const { return virtualMs_; }
  // Resident memory of the game process in kB (VmRSS), -1 when unreadable.
  long ResidentKb() const;

 private:
  std::string folder_;
  int pid_ = -1;
  int toGame_ = -1;
  int fromGame_ = -1;
  int exitCode_ = -1;
  long long virtualMs_ = 0;
  std::chrono::milliseconds replyTimeout_;
  std::string buffered_;
  std::string ReadLine();
  void Reap();
};

}  // namespace kelvarin::bot
