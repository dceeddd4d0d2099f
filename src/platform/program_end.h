// The one way the program ends: thrown where the game or the host ends it
// (the exit screen answered, the missing-files message read, a closed
// window, the harness's quit) and caught in main, which closes the host.
#pragma once

#include <string>

namespace kelvarin {

struct ProgramEnd {
  int code = 0;
  std::string message;  // printed on the way out when not empty
};

}  // namespace kelvarin
