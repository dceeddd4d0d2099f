// The 80 x 25 character screen of the text mode, where the program starts and
// where it goes back on the way out.
#pragma once

#include <string>
#include <vector>

namespace kelvarin {

struct Machine;

struct CharacterScreen {
  static constexpr int Rows = 25;
  static constexpr int Columns = 80;
  std::vector<std::string> lines;  // as printed, top line first
};

void ClearScreen(Machine& pc);
void PrintLine(Machine& pc, const std::string& line);

}  // namespace kelvarin
