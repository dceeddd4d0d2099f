#include "hosts/common/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace kelvarin {

namespace {

volatile sig_atomic_t stopAsked = 0;
// Written once by the handler; its read end wakes the waits that block.
int stopPipe[2] = {-1, -1};

void OnStopSignal(int) {
  const int saved = errno;
  stopAsked = 1;
  const char byte = 1;
  if (stopPipe[1] >= 0) (void)!write(stopPipe[1], &byte, 1);
  errno = saved;
}

// Waits until one of the descriptors is readable; true when it was the
// first.
bool FirstReadable(int first, int second) {
  pollfd fds[2] = {{first, POLLIN, 0}, {second, POLLIN, 0}};
  while (poll(fds, 2, -1) < 0)
    if (errno != EINTR) return false;
  return fds[0].revents != 0;
}

}  // namespace

void CatchStopSignals() {
  if (stopPipe[0] < 0 && pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    stopPipe[0] = stopPipe[1] = -1;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool StopAsked() { return stopAsked != 0; }

int StopSignalDescriptor() { return stopPipe[0]; }

bool WaitReadableUnlessStopped(int descriptor) {
  return !StopAsked() && FirstReadable(descriptor, stopPipe[0] < 0 ? descriptor : stopPipe[0]);
}

}  // namespace kelvarin
