/*
 * Makes a path refuse writes for the lifetime of an object. The constructor drops the write bits,
 * probes by really trying to write, and turns to the immutable attribute only if the probe still
 * succeeds; a second probe sets what Holds reports.
 */
#include "sealed.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace kelvarin::testing {

namespace {

bool SetImmutable(const std::string& path, bool folder, bool on) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  // The other attributes read above are kept.
  flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return done;
}

}  // namespace

Sealed::Sealed(std::string path) : path_(std::move(path)) {
  struct stat status;
  if (stat(path_.c_str(), &status) != 0) return;
  mode_ = status.st_mode & 07777;
  folder_ = S_ISDIR(status.st_mode);
  chmod(path_.c_str(), mode_ & ~0222);
  if (!RefusesWrites()) immutable_ = SetImmutable(path_, folder_, true);
  holds_ = RefusesWrites();
}

Sealed::~Sealed() {
  // The attribute goes first, since an immutable file refuses chmod.
  if (immutable_) SetImmutable(path_, folder_, false);
  chmod(path_.c_str(), mode_);
}

bool Sealed::RefusesWrites() const {
  if (!folder_) {
    const int fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return true;
    close(fd);
    return false;
  }
  const std::string probe = path_ + "/.write-probe";
  // O_EXCL ensures that the unlink below removes only a file made here.
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  close(fd);
  unlink(probe.c_str());
  return false;
}

}  // namespace kelvarin::testing
