// A recording, or any harness script, read to be played back by a host that
// grants the time itself: the start its header names, and its input with
// the virtual moment each comes at. The script is read as it plays, a line
// at a time, so a recording of any length takes the memory of one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <istream>
#include <optional>
#include <string>

#include "hosts/common/virtual_clock.h"
#include "platform/device.h"

namespace kelvarin {

// The longest line a script may hold; the longest the game writes (a `text`
// of a few words, the notes at the end of a recording) is a few hundred
// bytes.
constexpr std::size_t MaxScriptLineBytes = 4096;
// The most virtual time a script may grant, its `run` lines added up: thirty
// days, far past any game.
constexpr std::int64_t MaxScriptMs = 30LL * 24 * 3600 * 1000;

struct ScriptInput {
  std::int64_t at = 0;  // microseconds of virtual time
  HostInput input;
};

class ReplayReader {
 public:
  // Reads the header: the comment lines at the top, whose `--clock
  // HH:MM:SS` and `--date MM-DD-YYYY` give the start. The stream must
  // outlive the reader.
  explicit ReplayReader(std::istream& in);

  std::int64_t ClockStart() const { return clockStart_; }  // else as headless
  CalendarDate Date() const { return date_; }              // else as headless

  // The next input, read up to when needed; none once the script is over.
  // Queries (`pixel`, `shot`, `state`, ...) change nothing and are passed
  // over.
  const ScriptInput* Next();
  // The next input has been delivered.
  void Take();
  // Microseconds: the virtual time the run lines read so far grant; once
  // Next gives none, all the script grants.
  std::int64_t End() const { return end_; }
  // The script ends with `quit`, which ends the program at its end.
  bool Quits() const { return quits_; }
  // Why the script ended early: the line (its number) that is no command of
  // the harness, or a malformed one, or too long, or grants too much time;
  // empty when the script is whole.
  const std::string& Error() const { return error_; }

 private:
  bool ReadLine(std::string& line);
  void ReadCommand(const std::string& line);
  void Take(const HostInput& input);

  std::istream& in_;
  std::int64_t clockStart_ = 12LL * 3600 * 1000000;
  CalendarDate date_;
  std::optional<std::string> pending_;  // the first line after the header
  std::deque<ScriptInput> ahead_;       // read, not yet delivered (a `text` gives several)
  std::int64_t end_ = 0;
  bool over_ = false;
  bool quits_ = false;
  std::string error_;
  long long lineNumber_ = 0;
};

// Reads the whole script through once, keeping nothing: false, with the
// line and its problem in error, when it is no script to play to its end.
bool CheckReplayScript(std::istream& in, std::string& error);

}  // namespace kelvarin
