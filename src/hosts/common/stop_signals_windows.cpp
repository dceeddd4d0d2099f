#include <windows.h>

#include <atomic>

#include "hosts/common/stop_event_windows.h"
#include "hosts/common/stop_signals.h"

namespace kelvarin {

namespace {

std::atomic<bool> stopAsked{false};
HANDLE stopEvent = nullptr;

// Ctrl+C and Ctrl+Break ask for the end as SIGINT does. Closing the
// console, logging off and shutting down end the process once the handler
// returns: it waits instead, and the program ends in its own time (the
// system allows it a few seconds).
BOOL WINAPI OnConsoleEvent(DWORD event) {
  stopAsked = true;
  if (stopEvent) SetEvent(stopEvent);
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void CatchStopSignals() {
  if (!stopEvent) stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool StopAsked() { return stopAsked; }

void* StopEvent() { return stopEvent; }

}  // namespace kelvarin
