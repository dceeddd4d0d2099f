#include <windows.h>
// windows.h names its own ReplaceFile; the game's is the one of files.h.
#undef ReplaceFile

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/files.h"
#include "platform/utf16.h"

namespace kelvarin {

namespace {

bool WriteAll(HANDLE file, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
      return false;
    done += written;
  }
  return true;
}

// The folder part of a name, with its separator; empty for a bare name.
std::wstring FolderOf(const std::wstring& name) {
  const std::size_t separator = name.find_last_of(L"\\/:");
  return separator == std::wstring::npos ? L"" : name.substr(0, separator + 1);
}

// A writer killed before its new bytes took the file's name leaves them
// beside it. A live writer holds its own open and unshared, so that
// deleting it fails; every other one is cleared away, so killed writes
// never pile up.
void ClearAbandoned(const std::wstring& name, const std::wstring& own) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((name + L".*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  const std::wstring folder = FolderOf(name);
  do {
    const std::wstring entry = folder + found.cFileName;
    if (entry != own && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      DeleteFileW(entry.c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// False when the file is there and may not be written: read-only, or kept
// from this player.
bool MayWrite(const std::wstring& name) {
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return true;
  }
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool Refuse(std::string* problem, const char* reason) {
  if (problem) *problem = reason;
  return false;
}

// The C library's error number for a system error of opening a file.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    default:
      return EIO;
  }
}

// True when the name opens as a file on a disk (not a device such as NUL).
bool IsDiskFile(const std::wstring& name) {
  const HANDLE file =
      CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;  // there, but kept from this player: a file
  const bool disk = GetFileType(file) == FILE_TYPE_DISK;
  CloseHandle(file);
  return disk;
}

bool FileIdentity(const std::wstring& name, BY_HANDLE_FILE_INFORMATION& info) {
  const HANDLE file =
      CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  return known;
}

}  // namespace

bool NameExists(const std::string& name) {
  if (GetFileAttributesW(Utf16(name).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND &&
         error != ERROR_INVALID_NAME;
}

NameKind KindOf(const std::string& name) {
  const DWORD attributes = GetFileAttributesW(Utf16(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return NameKind::None;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return NameKind::Folder;
  return IsDiskFile(Utf16(name)) ? NameKind::File : NameKind::Other;
}

bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  return FileIdentity(Utf16(a), first) && FileIdentity(Utf16(b), second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

int ReadFileWithin(const std::string& name, std::size_t cap, std::string& bytes) {
  const std::wstring wide = Utf16(name);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return EISDIR;
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ErrnoOf(GetLastError());
  int result = 0;
  LARGE_INTEGER size{};
  if (GetFileType(file) != FILE_TYPE_DISK)
    result = ENODEV;
  else if (!GetFileSizeEx(file, &size))
    result = EIO;
  else if (static_cast<unsigned long long>(size.QuadPart) > cap)
    result = EFBIG;
  else {
    bytes.assign(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
      DWORD got = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
      if (!::ReadFile(file, bytes.data() + done, chunk, &got, nullptr) || got == 0) break;
      done += got;
    }
    bytes.resize(done);
  }
  CloseHandle(file);
  return result;
}

bool ReplaceFile(const std::string& name, const std::string& bytes, std::string* problem) {
  const std::wstring target = Utf16(name);
  // Only a file is replaced, or a name where nothing is.
  const NameKind kind = KindOf(name);
  if (kind == NameKind::Folder || kind == NameKind::Other)
    return Refuse(problem, "not a regular file");
  // A file that may not be written keeps its bytes, as it would if it were
  // rewritten in place.
  if (!MayWrite(target)) return Refuse(problem, "the file may not be written");
  const std::wstring temporary = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  ClearAbandoned(target, temporary);
  const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Refuse(problem, "the folder refuses a new file");
  bool written = WriteAll(file, bytes) && FlushFileBuffers(file);
  written = CloseHandle(file) && written;
  if (!written || !MoveFileExW(temporary.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temporary.c_str());
    return Refuse(problem, written ? "the new file could not take the name" : "the disk is full");
  }
  return true;
}

bool CreateNewFile(const std::string& name, const std::string& bytes) {
  const HANDLE file = CreateFileW(Utf16(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    errno = ErrnoOf(GetLastError());
    return false;
  }
  const bool written = WriteAll(file, bytes);
  return CloseHandle(file) && written;
}

// The lock file opened with no sharing at all is the lock: every other
// game's open of it fails until it is closed, so each waits its turn.
FileLock::FileLock(const std::string& name) : lockName_(name + ".lock") {
  const std::wstring wide = Utf16(lockName_);
  for (int attempt = 0; attempt < 1000 && fd_ < 0; ++attempt) {
    if (_wsopen_s(&fd_, wide.c_str(), _O_RDWR | _O_CREAT | _O_BINARY | _O_NOINHERIT, _SH_DENYRW,
                  _S_IREAD | _S_IWRITE) == 0)
      break;
    fd_ = -1;
    if (errno != EACCES) break;  // a folder that refuses the file: nothing to hold
    Sleep(10);
  }
}

FileLock::~FileLock() {
  if (fd_ < 0) return;
  _close(fd_);
  DeleteFileW(Utf16(lockName_).c_str());
}

}  // namespace kelvarin
