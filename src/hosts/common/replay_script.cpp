#include "hosts/common/replay_script.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "hosts/common/start_clock.h"
#include "platform/keys.h"

namespace kelvarin {

namespace {

// The commands that only ask about the game.
constexpr std::string_view Queries[] = {"pixel", "dump",  "shot",  "console", "shown",
                                        "mouse", "tones", "clock", "state"};

bool Number(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end;
}

// The header's `--clock HH:MM:SS` and `--date MM-DD-YYYY`, wherever a comment
// holds them.
void ReadStart(std::istringstream& words, ReplayScript& script) {
  for (std::string word, value; words >> word;) {
    if (word == "--clock" && words >> value) ParseClockOption(value, script.clockStart);
    if (word == "--date" && words >> value) ParseDateOption(value, script.date);
  }
}

// One line's command; false with the problem when it is none of the harness's.
bool ReadLine(const std::string& line, ReplayScript& script, bool& headerOver,
              std::string& problem) {
  std::istringstream words(line);
  std::string name;
  if (!(words >> name)) return true;
  if (name[0] == '#') {
    if (!headerOver) ReadStart(words, script);
    return true;
  }
  headerOver = true;
  std::vector<std::string> args;
  for (std::string word; words >> word;) args.push_back(word);
  const auto Take = [&script](const HostInput& input) {
    script.inputs.push_back({script.end, input});
  };
  int value = 0, x = 0, y = 0;
  Keystroke key;
  if (name == "run" && args.size() == 1 && Number(args[0], value) && value >= 0) {
    script.end += value * 1000LL;
  } else if (name == "key" && args.size() == 1 && KeystrokeForWord(args[0], key)) {
    Take(KeyInput(key));
  } else if (name == "text" && line.find("text ") != std::string::npos) {
    for (const char c : line.substr(line.find("text ") + 5)) {
      if (!KeystrokeForWord(std::string(1, c), key)) {
        problem = "text holds a character that no key gives";
        return false;
      }
      Take(KeyInput(key));
    }
  } else if (name == "move" && args.size() == 2 && Number(args[0], x) && Number(args[1], y)) {
    Take(PointerInput(x, y));
  } else if (name == "press" && args.size() == 1 && (args[0] == "left" || args[0] == "right")) {
    Take(PressInput(args[0] == "left" ? LeftButton : RightButton));
  } else if (name == "quit" && args.empty()) {
    script.quits = true;
  } else if (std::find(std::begin(Queries), std::end(Queries), name) == std::end(Queries)) {
    problem = "not a command of the harness, or a malformed one: " + line.substr(0, 60);
    return false;
  }
  return true;
}

}  // namespace

bool ReadReplayScript(std::istream& in, ReplayScript& script, std::string& error) {
  bool headerOver = false;
  int number = 0;
  for (std::string line; !script.quits && std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string problem;
    if (!ReadLine(line, script, headerOver, problem)) {
      error = "line " + std::to_string(number) + ": " + problem;
      return false;
    }
  }
  return true;
}

}  // namespace kelvarin
