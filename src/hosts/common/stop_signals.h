// SIGTERM, SIGINT and SIGHUP ask the program to end. The window host looks at every
// wait and ends the program as closing the window does; the waits that
// block (the message box, the terminal) wake for them too.
#pragma once

namespace kelvarin {

// Catches the three signals from now on.
void CatchStopSignals();
// True once one of them came.
bool StopAsked();
// Readable once one of them came: for a poll that must wake for them.
int StopSignalDescriptor();

// Waits until the descriptor is readable (true) or a stop is asked (false).
bool WaitReadableUnlessStopped(int descriptor);

}  // namespace kelvarin
