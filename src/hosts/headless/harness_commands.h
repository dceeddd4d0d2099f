// The harness's commands, one a line, and what they act on: the emulated PC,
// its virtual clock, the tones started and the play state's reporter.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/common/virtual_clock.h"

namespace kelvarin {

struct Machine;

// The tones kept for `tones`: a client that never asks for them would
// otherwise make the harness grow for as long as the game plays.
constexpr std::size_t MaxTonesKept = 100000;

struct HarnessSession {
  VirtualClock clock;    // `run` grants its time
  bool runOpen = false;  // a `run` still waits for its reply
  // frequency, duration in ticks, since the last `tones`: the newest MaxTonesKept
  std::deque<std::pair<int, double>> tones;
  std::function<std::string()> describeState;  // empty until a game exists
  // Where `dump`, `shot` and `console` put a file's bytes; by name in the
  // current folder when empty. False when the file could not be written.
  std::function<bool(std::string_view name, std::string_view bytes)> writeFile;
};

// Longer command lines are refused whole.
constexpr std::size_t MaxCommandLength = 4096;

enum class LineRead { Line, TooLong, End };
// One line without its end (and without a carriage return before it).
LineRead ReadCommandLine(std::istream& in, std::string& line);

// Carries out one command line against the machine. Returns the reply to
// print now, or nothing: blank lines and lines starting with '#' are
// ignored, and `run` is answered once the game has used the time it grants.
// `quit` ends the program by throwing ProgramEnd.
std::optional<std::string> ExecuteCommand(HarnessSession& session, Machine& pc,
                                          std::string_view line);

}  // namespace kelvarin
