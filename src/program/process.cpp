#include "program/process.h"

namespace kelvarin {

// A POSIX process is ready as it starts: its arguments are bytes, as its
// standard streams are.
void PrepareProcess(int&, char**&) {}

}  // namespace kelvarin
