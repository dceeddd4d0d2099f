#include "hosts/common/replay_script.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <vector>

#include "hosts/common/start_clock.h"
#include "platform/keys.h"

namespace kelvarin {

namespace {

// The commands that only ask about the game.
constexpr std::string_view Queries[] = {"pixel", "dump",  "shot",  "console", "shown",
                                        "mouse", "tones", "clock", "state"};

template <typename Number>
bool ReadNumber(const std::string& text, Number& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end;
}

// The header's `--clock HH:MM:SS` and `--date MM-DD-YYYY`, wherever a comment
// holds them.
void ReadStart(const std::string& comment, std::int64_t& clockStart, CalendarDate& date) {
  std::istringstream words(comment);
  for (std::string word, value; words >> word;) {
    if (word == "--clock" && words >> value) ParseClockOption(value, clockStart);
    if (word == "--date" && words >> value) ParseDateOption(value, date);
  }
}

// A comment, or a blank line, which the header may hold too.
bool IsCommentOrBlank(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos || line[first] == '#';
}

}  // namespace

ReplayReader::ReplayReader(std::istream& in) : in_(in) {
  for (std::string line; ReadLine(line);) {
    if (!IsCommentOrBlank(line)) {
      pending_ = line;
      return;
    }
    ReadStart(line, clockStart_, date_);
  }
}

// The next line without its line end; false at the end of the script, or
// at a line longer than any script holds, which ends it.
bool ReplayReader::ReadLine(std::string& line) {
  if (over_) return false;
  line.clear();
  for (int c; (c = in_.get()) != std::char_traits<char>::eof() && c != '\n';) {
    if (line.size() == MaxScriptLineBytes) {
      error_ = "line " + std::to_string(lineNumber_ + 1) + ": longer than " +
               std::to_string(MaxScriptLineBytes) + " bytes";
      over_ = true;
      return false;
    }
    line.push_back(static_cast<char>(c));
  }
  if (line.empty() && !in_) {
    over_ = true;
    return false;
  }
  ++lineNumber_;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void ReplayReader::Take(const HostInput& input) { ahead_.push_back({end_, input}); }

// One line's command; a line that is none of the harness's ends the script
// with its problem.
void ReplayReader::ReadCommand(const std::string& line) {
  std::istringstream words(line);
  std::string name;
  if (!(words >> name) || name[0] == '#') return;
  std::vector<std::string> args;
  for (std::string word; words >> word;) args.push_back(word);
  std::int64_t ms = 0;
  int x = 0, y = 0;
  Keystroke key;
  std::string problem;
  if (name == "run" && args.size() == 1 && ReadNumber(args[0], ms) && ms >= 0) {
    // Both within the limit, so the sum never overflows.
    if (ms > MaxScriptMs || ms > MaxScriptMs - end_ / 1000)
      problem = "the script grants more than " + std::to_string(MaxScriptMs) + " ms";
    else
      end_ += ms * 1000;
  } else if (name == "key" && args.size() == 1 && KeystrokeForWord(args[0], key)) {
    Take(KeyInput(key));
  } else if (name == "text" && line.find("text ") != std::string::npos) {
    std::vector<Keystroke> keys;
    if (!KeystrokesForText(line.substr(line.find("text ") + 5), keys)) problem = UntypableText;
    for (const Keystroke typed : keys) Take(KeyInput(typed));
  } else if (name == "move" && args.size() == 2 && ReadNumber(args[0], x) &&
             ReadNumber(args[1], y)) {
    Take(PointerInput(x, y));
  } else if (name == "press" && args.size() == 1 && (args[0] == "left" || args[0] == "right")) {
    Take(PressInput(args[0] == "left" ? LeftButton : RightButton));
  } else if (name == "quit" && args.empty()) {
    quits_ = true;
    over_ = true;
  } else if (std::find(std::begin(Queries), std::end(Queries), name) == std::end(Queries)) {
    problem = "not a command of the harness, or a malformed one: " + line.substr(0, 60);
  }
  if (problem.empty()) return;
  error_ = "line " + std::to_string(lineNumber_) + ": " + problem;
  ahead_.clear();
  over_ = true;
}

const ScriptInput* ReplayReader::Next() {
  while (ahead_.empty() && !over_) {
    std::string line;
    if (pending_) {
      line = std::move(*pending_);
      pending_.reset();
    } else if (!ReadLine(line)) {
      break;
    }
    ReadCommand(line);
  }
  return ahead_.empty() ? nullptr : &ahead_.front();
}

void ReplayReader::Take() {
  if (!ahead_.empty()) ahead_.pop_front();
}

bool CheckReplayScript(std::istream& in, std::string& error) {
  ReplayReader reader(in);
  while (reader.Next()) reader.Take();
  error = reader.Error();
  return error.empty();
}

}  // namespace kelvarin
