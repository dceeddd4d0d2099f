// The program's version (the project's, from CMake) and the id of the build
// that made it (`git describe` of its source, or "unknown"), which a
// recording's header names and `--version` prints.
#pragma once

namespace kelvarin {

extern const char* const KelvarinVersion;  // "2.2.0"
extern const char* const KelvarinBuild;    // "v2.2.0-4-g1a2b3c4-dirty", or "unknown"

}  // namespace kelvarin
