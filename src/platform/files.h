// Files by name, beyond the game's own formats: whether a name is taken,
// what kind of thing stands at it, reading a file whole within a cap,
// replacing a file's bytes as one step, creating a file that must be new,
// and holding a lock on a file while it is read, changed and written.
#pragma once

#include <cstddef>
#include <string>

namespace kelvarin {

// True when anything of that name exists, readable or not.
bool NameExists(const std::string& name);

// What stands at a name, links followed.
enum class NameKind { None, File, Folder, Other };
NameKind KindOf(const std::string& name);

// True when both names lead to one file (the same device and inode).
bool SameFile(const std::string& a, const std::string& b);

// Reads a regular file whole when it holds at most cap bytes. The file is
// opened without waiting, so a FIFO or a device never blocks the game, and
// only a regular file is read. Gives 0 with the bytes, or why not: the
// system's error number of the open or the read, EISDIR for a folder,
// ENODEV for anything else that is no regular file (a device, a FIFO, a
// socket), EFBIG for a file longer than cap.
int ReadFileWithin(const std::string& name, std::size_t cap, std::string& bytes);

// Replaces the file's bytes as one step: they go to a new file beside it,
// reach the disk, and only then take the file's name, so a crash or a full
// disk leaves the old file whole. Only a regular file is replaced, or a name
// where nothing is; a link to a regular file is followed and its target
// replaced where it lies, so the link stays. A file that may not be written
// is left as it is, and so is anything that is no regular file (a device, a
// FIFO, a folder, a link to nothing). False when the file was not replaced,
// with the reason in problem when given.
bool ReplaceFile(const std::string& name, const std::string& bytes, std::string* problem = nullptr);

// Creates the file with the bytes only where nothing of that name stands
// (not even a link). False when it could not; errno is EEXIST when the name
// was taken.
bool CreateNewFile(const std::string& name, const std::string& bytes);

// An advisory lock on a file, held from its making to its end: a lock file
// beside the file (its name, links followed, with ".lock") is locked for
// writing, so that every process that locks the same file before it reads,
// changes and writes it takes its turn; the lock file goes when the lock is
// let go. Where the lock file cannot be made (a folder that refuses writes)
// nothing is held, and the file's own write will fail there too.
class FileLock {
 public:
  explicit FileLock(const std::string& name);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  std::string lockName_;
  int fd_ = -1;
};

}  // namespace kelvarin
