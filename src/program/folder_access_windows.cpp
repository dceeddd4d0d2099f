#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <filesystem>
#include <system_error>

#include "platform/utf16.h"
#include "program/folder_access.h"

namespace kelvarin {

namespace {

namespace fs = std::filesystem;

// The folder of the game's files on Windows, as SDL_GetPrefPath names it:
// %APPDATA%\Kelvarin\Kelvarin.
constexpr const wchar_t* PlayerFolderName = L"Kelvarin\\Kelvarin";
constexpr const char* SettingsFileName = "kelvarin.ini";

std::wstring RoamingAppData() {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &path) == S_OK)
    folder = path;
  CoTaskMemFree(path);
  return folder;
}

std::string ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return "";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return Utf8(fs::path(path).parent_path().wstring());
}

}  // namespace

bool CanRead(const std::string& file) {
  const HANDLE handle = CreateFileW(Utf16(file).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

// The folder's attributes do not tell (a folder under Program Files is not
// read-only, only closed to the player): a file made there and gone again
// does.
bool CanWriteIn(const std::string& folder) {
  const std::wstring probe =
      Utf16(folder) + L"\\kelvarin-" + std::to_wstring(GetCurrentProcessId()) + L".probe";
  const HANDLE handle = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

std::string PlayerDataFolder(const FolderPlaces& places) {
  if (places.dataHome.empty()) return "";
  return Utf8((fs::path(Utf16(places.dataHome)) / PlayerFolderName).wstring());
}

// The settings stay beside the game in a folder of its own that can be
// written (a portable folder), in the player's folder otherwise, wherever
// --scores puts the score file.
std::string SettingsFileFor(const GameFolders& folders) {
  std::error_code error;
  // The game's folder is the current one when the disk names none.
  const std::string game =
      folders.disk.folder.empty() ? Utf8(fs::current_path(error).wstring()) : folders.disk.folder;
  const bool portable = folders.found && folders.dataFolder.empty() && CanWriteIn(game);
  const std::string folder = portable ? game : PlayerDataFolder(PlacesOfThisProcess(""));
  if (folder.empty()) return "";
  return Utf8((fs::path(Utf16(folder)) / SettingsFileName).wstring());
}

FolderPlaces PlacesOfThisProcess(const std::string& scoresOption) {
  FolderPlaces places;
  std::error_code error;
  places.current = Utf8(fs::current_path(error).wstring());
  places.executableFolder = ExecutableFolder();
  places.dataHome = Utf8(RoamingAppData());
  places.scoresOption = scoresOption;
  return places;
}

bool MakeFolders(const std::string& folder) {
  std::error_code error;
  const fs::path path(Utf16(folder));
  fs::create_directories(path, error);
  return fs::is_directory(path, error);
}

}  // namespace kelvarin
