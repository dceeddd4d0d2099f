#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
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

// The place a name's bytes lie at: the name itself, or where its links
// lead, a link's relative target read from the link's folder. False for a
// link that leads to nothing, or through too many links.
bool FollowLinks(const std::string& name, std::string& path) {
  constexpr int MaxLinks = 40;
  path = name;
  for (int links = 0; links <= MaxLinks; ++links) {
    struct stat standing;
    if (lstat(path.c_str(), &standing) != 0) return links == 0 && errno == ENOENT;
    if (!S_ISLNK(standing.st_mode)) return true;
    char target[4096];
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) return false;
    const std::string to(target, static_cast<std::size_t>(n));
    path = to.front() == '/' ? to : FolderOf(path) + "/" + to;
  }
  return false;
}

// 0 for a regular file, else why it is none.
int RegularFileError(const struct stat& standing) {
  if (S_ISREG(standing.st_mode)) return 0;
  return S_ISDIR(standing.st_mode) ? EISDIR : ENODEV;
}

// Why a replacement was refused or failed.
bool Refuse(std::string* problem, const std::string& reason) {
  if (problem) *problem = reason;
  return false;
}

bool Failed(std::string* problem) { return Refuse(problem, std::strerror(errno)); }

}  // namespace

bool NameExists(const std::string& name) {
  struct stat existing;
  return stat(name.c_str(), &existing) == 0;
}

NameKind KindOf(const std::string& name) {
  struct stat standing;
  if (stat(name.c_str(), &standing) != 0) return NameKind::None;
  if (S_ISREG(standing.st_mode)) return NameKind::File;
  return S_ISDIR(standing.st_mode) ? NameKind::Folder : NameKind::Other;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int ReadFileWithin(const std::string& name, std::size_t cap, std::string& bytes) {
  bytes.clear();
  // A device is never opened (opening some does something); what stands at
  // the name once it is open is looked at again.
  struct stat standing;
  if (stat(name.c_str(), &standing) != 0) return errno;
  if (const int error = RegularFileError(standing); error != 0) return error;
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = fstat(fd, &standing) != 0 ? errno : RegularFileError(standing);
  if (error == 0 && static_cast<unsigned long long>(standing.st_size) > cap) error = EFBIG;
  // A file that grows while it is read is measured again by its reads: one
  // byte past the cap is enough to tell.
  char block[4096];
  while (error == 0) {
    const ssize_t n = read(fd, block, sizeof block);
    if (n == 0) break;
    if (n < 0) {
      if (errno != EINTR) error = errno;
      continue;
    }
    bytes.append(block, static_cast<std::size_t>(n));
    if (bytes.size() > cap) error = EFBIG;
  }
  close(fd);
  if (error != 0) bytes.clear();
  return error;
}

bool ReplaceFile(const std::string& name, const std::string& bytes, std::string* problem) {
  std::string path;
  if (!FollowLinks(name, path)) return Refuse(problem, "a link that leads to no file");
  struct stat existing;
  const bool exists = lstat(path.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) return Refuse(problem, "not a regular file");
  // A file that may not be written keeps its bytes, as it would if it were
  // rewritten in place.
  if (exists && access(path.c_str(), W_OK) != 0) return Failed(problem);
  ClearAbandoned(path);
  const std::string temporary = TemporaryName(path, getpid());
  unlink(temporary.c_str());
  const int fd =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return Failed(problem);
  if (exists) fchmod(fd, existing.st_mode & 07777);
  bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  written = close(fd) == 0 && written;
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    errno = error;
    return Failed(problem);
  }
  SyncFolder(path);
  return true;
}

bool CreateNewFile(const std::string& name, const std::string& bytes) {
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes);
  if (close(fd) == 0 && written) return true;
  unlink(name.c_str());
  return false;
}

FileLock::FileLock(const std::string& name) {
  std::string path;
  if (!FollowLinks(name, path)) return;
  lockName_ = path + ".lock";
  // The holder removes the lock file as it lets go, so nothing stays beside
  // the file; a process that was waiting on the removed one tries again on
  // the one that stands at the name now.
  constexpr int MaxTries = 100;
  for (int tries = 0; tries < MaxTries; ++tries) {
    const int fd =
        open(lockName_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return;
    struct stat held, standing;
    bool locked = fstat(fd, &held) == 0 && S_ISREG(held.st_mode);
    while (locked && flock(fd, LOCK_EX) != 0) locked = errno == EINTR;
    if (!locked) {
      close(fd);
      return;
    }
    if (stat(lockName_.c_str(), &standing) == 0 && standing.st_dev == held.st_dev &&
        standing.st_ino == held.st_ino) {
      fd_ = fd;
      return;
    }
    close(fd);
  }
}

FileLock::~FileLock() {
  if (fd_ < 0) return;
  unlink(lockName_.c_str());
  close(fd_);
}

}  // namespace kelvarin
