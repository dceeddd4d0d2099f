#include <windows.h>
// windows.h names its own ReplaceFile; the game's is the one of files.h.
#undef ReplaceFile

#include <algorithm>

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

}  // namespace

bool NameExists(const std::string& name) {
  if (GetFileAttributesW(Utf16(name).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND &&
         error != ERROR_INVALID_NAME;
}

bool ReplaceFile(const std::string& name, const std::string& bytes) {
  const std::wstring target = Utf16(name);
  // A file that may not be written keeps its bytes, as it would if it were
  // rewritten in place.
  if (!MayWrite(target)) return false;
  const std::wstring temporary = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  ClearAbandoned(target, temporary);
  const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool written = WriteAll(file, bytes) && FlushFileBuffers(file);
  written = CloseHandle(file) && written;
  if (!written || !MoveFileExW(temporary.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace kelvarin
