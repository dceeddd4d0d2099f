// Small readings of the text a test gets back: a reply, a recording, a log.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace kelvarin::testing {

// The text's lines, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline bool StartsWith(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

}  // namespace kelvarin::testing
