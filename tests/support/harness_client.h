// Drives the headless game (kelvarin-headless) through its protocol for end-to-end tests: the
// game runs as its own process in a fresh temporary folder.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/files.h"

namespace kelvarin::testing {

struct HarnessOptions {
  bool withResources = true;        // copy the five built resource files in
  std::string clock = "12:00:00";   // --clock
  std::string date = "01-01-2000";  // --date
  // Extra files written into the folder before the start: name, content.
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> resourcesLeftOut;  // resource file names not copied
  std::vector<std::string> arguments;         // further options (--record FILE, --script FILE)
  // The program to run, the built one unless given, and the variables set
  // in its environment: name, value.
  std::string binary;
  std::vector<std::pair<std::string, std::string>> environment;
};

class HarnessClient {
 public:
  explicit HarnessClient(const HarnessOptions& options = {});
  ~HarnessClient();  // ends the process if it still runs, removes the folder
  HarnessClient(const HarnessClient&) = delete;
  HarnessClient& operator=(const HarnessClient&) = delete;

  // Sends one command line and returns the reply line ("ok ...", "error ...",
  // or "exit N" when the program ended).
  std::string Send(const std::string& command);
  // The values after "ok", for replies such as `pixel` and `state`.
  std::string Value(const std::string& command);
  // One `name=value` of the `state` reply.
  std::string State(const std::string& name);
  int Pixel(int x, int y, int page = 0);
  // Page P as 640 x 350 attribute bytes (through `dump`).
  std::vector<unsigned char> Dump(int page = 0);
  // The digests of both pages, as a recording's end notes give them
  // ("0=HEX 1=HEX").
  std::string PageDigests();
  // Lets ms of virtual time pass.
  void Run(int ms);
  // Closes the command stream and waits for the program's end; its code.
  int Finish();
  // The next reply line, for a game that reads its commands from a script.
  std::string NextReply() { return ReadLine(); }
  // Ends the program at once with SIGKILL, as a crash would; its code.
  int Kill();
  // The exit code once the program has ended (after an "exit N" reply or
  // Finish), -1 while it runs.
  int ExitCode() const { return exitCode_; }
  std::string Folder() const { return folder_.Path().string(); }
  std::string ReadFile(const std::string& name) const;

 private:
  TempFolder folder_;
  int pid_ = -1;
  int toGame_ = -1;
  int fromGame_ = -1;
  int exitCode_ = -1;
  std::string buffered_;
  std::string ReadLine();
};

}  // namespace kelvarin::testing
