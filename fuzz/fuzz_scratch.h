// A private folder for one fuzzer process: the code under test opens its
// files by name in the current directory, so each input is written there.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kelvarin::fuzzing {

inline void EnterScratchFolder() {
  static bool entered = false;
  if (entered) return;
  char folder[] = "/tmp/kelvarin-fuzz-XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0) std::abort();
  entered = true;
}

inline void WriteInput(const char* name, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(name, "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

}  // namespace kelvarin::fuzzing
