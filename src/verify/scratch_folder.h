// A new folder of the program's own under the system's temporary folder,
// made for it alone (no other process gets the same one), for a run that
// must not touch the player's files.
#pragma once

#include <string>

namespace kelvarin {

// The folder's path; empty when none could be made.
std::string MakeScratchFolder();

}  // namespace kelvarin
