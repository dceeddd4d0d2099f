#include <SDL.h>
#include <windows.h>

#include <thread>

#include "hosts/common/stop_event_windows.h"
#include "hosts/common/stop_signals.h"
#include "hosts/sdl/message_box.h"

namespace kelvarin {

bool ShowMessageBoxUntilStopped(const std::string& title, const std::string& text) {
  const HANDLE closed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!StopEvent() || !closed) {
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
  const HANDLE waits[2] = {StopEvent(), closed};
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
