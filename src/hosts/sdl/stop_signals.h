// SIGTERM, SIGINT and SIGHUP ask the program to end. The window host looks at every
// wait and ends the program as closing the window does; the waits that
// block (the message box, the terminal) wake for them too.
#pragma once

#include <string>

namespace kelvarin {

// Catches the three signals from now on.
void CatchStopSignals();
// True once one of them came.
bool StopAsked();
// Readable once one of them came: for a poll that must wake for them.
int StopSignalDescriptor();

// Shows a message box with the text until its button is pressed (true) or
// a stop is asked (false; the box stays up until the program ends).
bool ShowMessageBoxUntilStopped(const std::string& title, const std::string& text);

}  // namespace kelvarin
