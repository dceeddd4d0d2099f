// The host's monotonic clock, in microseconds since the program started.
#pragma once

#include <chrono>
#include <cstdint>

namespace kelvarin {

struct HostClock {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

inline std::int64_t Micros(const HostClock& clock) {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               clock.start)
      .count();
}

}  // namespace kelvarin
