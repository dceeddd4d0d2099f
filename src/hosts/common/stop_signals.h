// SIGTERM and SIGINT ask the program to end. The window host looks at every
// wait and ends the program as closing the window does; the waits that
// block (the message box, the terminal) wake for them too.
#pragma once

namespace kelvarin {

// Catches both signals from now on.
void CatchStopSignals();
// True once either signal came.
bool StopAsked();
// Readable once either signal came: for a poll that must wake for them.
int StopSignalDescriptor();

// Waits until the descriptor is readable (true) or a stop is asked (false).
bool WaitReadableUnlessStopped(int descriptor);

}  // namespace kelvarin
