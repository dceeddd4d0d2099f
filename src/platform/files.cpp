#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kelvarin {

namespace {

bool WriteAll(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else if (n < 0 && errno != EINTR)
      return false;
  }
  return true;
}

// The folder that holds a file of that name.
std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// The new name itself reaches the disk with its folder.
void SyncFolder(const std::string& name) {
  const int folder = open(FolderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  fsync(folder);
  close(folder);
}

}  // namespace

bool NameExists(const std::string& name) {
  struct stat existing;
  return stat(name.c_str(), &existing) == 0;
}

bool ReplaceFile(const std::string& name, const std::string& bytes) {
  struct stat existing;
  const bool exists = stat(name.c_str(), &existing) == 0;
  // A file that may not be written keeps its bytes, as it would if it were
  // rewritten in place.
  if (exists && access(name.c_str(), W_OK) != 0) return false;
  const std::string temporary = name + "." + std::to_string(getpid()) + ".tmp";
  unlink(temporary.c_str());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  if (exists) fchmod(fd, existing.st_mode & 07777);
  bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  written = close(fd) == 0 && written;
  if (!written || std::rename(temporary.c_str(), name.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  SyncFolder(name);
  return true;
}

}  // namespace kelvarin
