// The 80 x 25 character screen: lines printed one under the other, the
// screen scrolling up when they reach its bottom.
#include "platform/character_screen.h"

#include "platform/machine.h"

namespace kelvarin {

void ClearScreen(Machine& pc) {
  pc.console.lines.clear();
  pc.device.CharacterScreenChanged(pc.console);
}

void PrintLine(Machine& pc, const std::string& line) {
  std::vector<std::string>& lines = pc.console.lines;
  lines.push_back(line);
  if (lines.size() > static_cast<std::size_t>(CharacterScreen::Rows)) lines.erase(lines.begin());
  pc.device.CharacterScreenChanged(pc.console);
}

}  // namespace kelvarin
