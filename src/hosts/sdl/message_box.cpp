#include "hosts/sdl/message_box.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include "hosts/common/stop_signals.h"

namespace kelvarin {

bool ShowMessageBoxUntilStopped(const std::string& title, const std::string& text) {
  // The box waits for its button in a loop of its own, deaf to signals, so
  // it waits on a thread of its own while this one waits for either.
  int closed[2];
  if (StopSignalDescriptor() < 0 || pipe2(closed, O_CLOEXEC) != 0) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr);
    return true;
  }
  std::thread box([title, text, done = closed[1]] {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr);
    close(done);
  });
  if (!WaitReadableUnlessStopped(closed[0])) {
    // The box is left to the end of the program.
    box.detach();
    close(closed[0]);
    return false;
  }
  box.join();
  close(closed[0]);
  return true;
}

}  // namespace kelvarin
