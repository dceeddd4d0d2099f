#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string_view>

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

// The name within its folder.
std::string BaseName(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Where a writer with this process id puts the new bytes before they take
// the file's name.
std::string TemporaryName(const std::string& name, pid_t writer) {
  return name + "." + std::to_string(writer) + ".tmp";
}

// The writer's process id in a temporary name of the file, 0 in any other.
pid_t WriterOf(std::string_view entry, const std::string& base) {
  const std::string prefix = base + ".";
  const std::string_view suffix = ".tmp";
  if (entry.size() <= prefix.size() + suffix.size() || !entry.starts_with(prefix) ||
      !entry.ends_with(suffix))
    return 0;
  const char* first = entry.data() + prefix.size();
  const char* last = entry.data() + entry.size() - suffix.size();
  pid_t writer = 0;
  const auto [end, error] = std::from_chars(first, last, writer);
  return error == std::errc() && end == last && writer > 0 ? writer : 0;
}

// A writer killed before its new bytes took the file's name leaves them
// beside it; once no process of its id runs, they are cleared away, so
// killed writes never pile up.
void ClearAbandoned(const std::string& name) {
  DIR* folder = opendir(FolderOf(name).c_str());
  if (!folder) return;
  const std::string base = BaseName(name);
  while (const dirent* entry = readdir(folder)) {
    const pid_t writer = WriterOf(entry->d_name, base);
    if (writer == 0 || writer == getpid()) continue;
    if (kill(writer, 0) != 0 && errno == ESRCH) unlinkat(dirfd(folder), entry->d_name, 0);
  }
  closedir(folder);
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
  ClearAbandoned(name);
  const std::string temporary = TemporaryName(name, getpid());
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
