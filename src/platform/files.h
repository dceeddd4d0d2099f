// Files by name in the current directory, beyond opening them: whether a
// name is taken, and replacing a file's bytes as one step.
#pragma once

#include <string>

namespace kelvarin {

// True when anything of that name exists, readable or not.
bool NameExists(const std::string& name);

// Replaces the file's bytes as one step: they go to a new file beside it,
// reach the disk, and only then take the file's name, so a crash or a full
// disk leaves the old file whole. A file that may not be written is left as
// it is. False when the file was not replaced.
bool ReplaceFile(const std::string& name, const std::string& bytes);

}  // namespace kelvarin
