// A file opened for writing from its start, as a descriptor for write() and
// close(): made when missing, emptied when not, kept from the programs the
// game starts, its bytes written as they are.
#pragma once

#include <string>

namespace kelvarin {

// The descriptor, or -1 with errno set.
int OpenForWriting(const std::string& name);

}  // namespace kelvarin
