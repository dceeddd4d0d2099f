// The character screen as the host shows it: the lines printed since it
// last looked, to go to the terminal or into a message box.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/character_screen.h"

namespace kelvarin {

struct ConsoleEcho {
  std::size_t shown = 0;  // lines of the screen already passed on
};

// The lines the screen gained since the last call; after a clear, all of
// its lines.
std::vector<std::string> NewLines(ConsoleEcho& echo, const CharacterScreen& screen);

// The screen's lines as one text, a line each.
std::string ScreenText(const CharacterScreen& screen);

}  // namespace kelvarin
