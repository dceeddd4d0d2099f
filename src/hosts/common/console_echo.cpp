/*
 * Passes on the character screen's new lines by remembering how many were already shown.
 */
#include "hosts/common/console_echo.h"

namespace kelvarin {

std::vector<std::string> NewLines(ConsoleEcho& echo, const CharacterScreen& screen) {
  // Fewer lines than already shown counts as a clear: with shown at 5 and 2 lines present, both
  // are returned.
  if (screen.lines.size() < echo.shown) echo.shown = 0;
  std::vector<std::string> lines(screen.lines.begin() + static_cast<std::ptrdiff_t>(echo.shown),
                                 screen.lines.end());
  echo.shown = screen.lines.size();
  return lines;
}

std::string ScreenText(const CharacterScreen& screen) {
  std::string text;
  for (const std::string& line : screen.lines) text += line + "\n";
  return text;
}

}  // namespace kelvarin
