// The recording of a game as it is played: its input, with the virtual
// moment each came, as a harness script that replays it on any host. Every
// line goes straight to the file as the game goes, so whatever ends the
// program (a crash or a kill included), the file holds the game up to its
// last second.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/common/virtual_clock.h"
#include "platform/device.h"
#include "platform/surface.h"

namespace kelvarin {

// What the header of a recording names.
struct RecordingStart {
  std::string host;             // "window", "headless"
  std::int64_t clockStart = 0;  // the time of day at the start, microseconds since midnight
  CalendarDate date;
};

// Time that passes without input is written once this much of it has gathered.
constexpr std::int64_t RecordingFlushMs = 1000;

// The version the header names.
extern const char* const KelvarinVersion;

class Recorder {
 public:
  Recorder() = default;
  ~Recorder();  // ends the file as End does at the latest moment it was told of, without notes
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Makes (or empties) the file and writes the header; false, with the
  // reason in error, when it cannot.
  bool Open(const std::string& path, const RecordingStart& start, std::string& error);
  bool IsOpen() const { return fd_ >= 0; }

  // The host has granted the game virtual time up to now (microseconds
  // since the start): the time is written as soon as a second of it has
  // gathered, before the game plays it, so that whatever ends the program
  // the file holds the time the game played.
  void Pass(std::int64_t now);
  // Input delivered to the machine at the virtual moment now. A move is the
  // position the driver took; of several at one moment the game sees only
  // the last, and only that one is written.
  void Input(std::int64_t now, const HostInput& input);
  // The program ends at now: the time up to it, then the notes as comments
  // (`# end NOTE`).
  void End(std::int64_t now, const std::vector<std::string>& notes);

 private:
  void Move(std::int64_t now, int x, int y);
  void WriteInput(std::int64_t now, const std::string& line);
  void RunTo(std::int64_t ms);
  void WritePendingMove();
  void Write(const std::string& line);

  int fd_ = -1;
  std::string path_;
  std::int64_t writtenMs_ = 0;  // the virtual time the run lines so far grant
  std::int64_t seen_ = 0;       // the latest virtual moment the host told of
  bool movePending_ = false;
  int moveX_ = 0, moveY_ = 0;
};

// Records the clock's time and input from now on; the recorder must outlive
// the clock's use.
void RecordInto(VirtualClock& clock, Recorder& recorder);

// The notes a recording ends with, for a replay to be checked against: the
// exit code, the play state (as `state` gives it, when there is a game) and
// a digest of each page (as PageDigest gives it).
std::vector<std::string> EndNotes(const Surface& surface, int exitCode, const std::string& state);
// A page's attributes (as `dump` writes them) as 16 hex digits (FNV-1a, 64
// bits).
std::string PageDigest(const std::uint8_t* attributes, std::size_t count);

}  // namespace kelvarin
