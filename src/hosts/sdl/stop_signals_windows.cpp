#include <SDL.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "hosts/sdl/stop_event_windows.h"
#include "hosts/sdl/stop_signals.h"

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
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool StopAsked() { return stopAsked; }

void* StopEvent() { return stopEvent; }

bool ShowMessageBoxUntilStopped(const std::string& title, const std::string& text) {
  const HANDLE closed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!stopEvent || !closed) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr);
    if (closed) CloseHandle(closed);
    return true;
  }
  // The box waits for its button in a loop of its own, so it waits on a
  // thread of its own while this one waits for it or a stop.
  std::thread box([title, text, closed] {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr);
    SetEvent(closed);
  });
  const HANDLE waits[2] = {stopEvent, closed};
  if (StopAsked() || WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) {
    // The box is left to the end of the program, and its event with it.
    box.detach();
    return false;
  }
  box.join();
  CloseHandle(closed);
  return true;
}

}  // namespace kelvarin
