#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "platform/open_file.h"
#include "platform/utf16.h"

namespace kelvarin {

// Binary, so that a line ends in "\n" alone as it does everywhere else.
int OpenForWriting(const std::string& name) {
  return _wopen(Utf16(name).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
}

}  // namespace kelvarin
