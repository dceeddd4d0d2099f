// Loaded with LD_PRELOAD into a program under test: notes every open,
// write, fsync, rename and close the program makes, one line a call, into
// the file named by KELVARIN_CALL_LOG, then makes the real call.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

int LogFd() {
  static const int fd = [] {
    const char* name = std::getenv("KELVARIN_CALL_LOG");
    if (!name) return -1;
    return static_cast<int>(
        syscall(SYS_openat, AT_FDCWD, name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
  }();
  return fd;
}

// One line of the log, written past every interposed call.
void Note(const char* format, ...) {
  if (LogFd() < 0) return;
  char line[4200];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n > 0)
    syscall(SYS_write, LogFd(), line, n < static_cast<int>(sizeof line) ? n : sizeof line - 1);
}

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int NoteOpen(const char* path, int fd) {
  Note("open %s %d\n", path, fd);
  return fd;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = va_arg(args, mode_t);
  va_end(args);
  static const auto real = Real<int (*)(const char*, int, ...)>("open");
  return NoteOpen(path, real(path, flags, mode));
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = va_arg(args, mode_t);
  va_end(args);
  static const auto real = Real<int (*)(const char*, int, ...)>("open64");
  return NoteOpen(path, real(path, flags, mode));
}

// The C library's own names for open and open64 when the program is built
// with _FORTIFY_SOURCE: reserved names, since they are the C library's.
int __open_2(const char* path, int flags) {  // NOLINT(bugprone-reserved-identifier)
  static const auto real = Real<int (*)(const char*, int)>("__open_2");
  return NoteOpen(path, real(path, flags));
}

int __open64_2(const char* path, int flags) {  // NOLINT(bugprone-reserved-identifier)
  static const auto real = Real<int (*)(const char*, int)>("__open64_2");
  return NoteOpen(path, real(path, flags));
}

ssize_t write(int fd, const void* bytes, size_t count) {
  static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
  const ssize_t n = real(fd, bytes, count);
  Note("write %d %zd\n", fd, n);
  return n;
}

int fsync(int fd) {
  static const auto real = Real<int (*)(int)>("fsync");
  const int result = real(fd);
  Note("fsync %d %d\n", fd, result);
  return result;
}

int fdatasync(int fd) {
  static const auto real = Real<int (*)(int)>("fdatasync");
  const int result = real(fd);
  Note("fdatasync %d %d\n", fd, result);
  return result;
}

int rename(const char* from, const char* to) {
  static const auto real = Real<int (*)(const char*, const char*)>("rename");
  const int result = real(from, to);
  Note("rename %s %s %d\n", from, to, result);
  return result;
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  static const auto real = Real<int (*)(int, const char*, int, const char*)>("renameat");
  const int result = real(fromFolder, from, toFolder, to);
  Note("rename %s %s %d\n", from, to, result);
  return result;
}

int close(int fd) {
  static const auto real = Real<int (*)(int)>("close");
  Note("close %d\n", fd);
  return real(fd);
}

}  // extern "C"
