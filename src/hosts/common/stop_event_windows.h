// On Windows, the stop that Ctrl+C, closing the console, logging off or
// shutting down asks for is an event as well: a wait that blocks wakes for
// it.
#pragma once

namespace kelvarin {

// The event's handle (a HANDLE), signalled once a stop was asked.
void* StopEvent();

}  // namespace kelvarin
