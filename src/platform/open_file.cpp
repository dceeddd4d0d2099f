/*
 * Opens, creates and empties in one call, leaving errno as open set it.
 */
#include "platform/open_file.h"

#include <fcntl.h>

namespace kelvarin {

int OpenForWriting(const std::string& name) {
  return open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

}  // namespace kelvarin
