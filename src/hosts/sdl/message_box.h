// The character screen's message box, while no window and no terminal shows
// it.
#pragma once

#include <string>

namespace kelvarin {

// Shows a message box with the text until its button is pressed (true) or
// a stop is asked (false; the box stays up until the program ends).
bool ShowMessageBoxUntilStopped(const std::string& title, const std::string& text);

}  // namespace kelvarin
