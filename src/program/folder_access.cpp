#include "program/folder_access.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "program/settings.h"

namespace kelvarin {

namespace {

namespace fs = std::filesystem;

// An environment value that names a folder: an absolute path (the base
// directory rules ignore relative ones).
bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// $HOME, else the home folder the password database names for this user
// (an installed game started with no HOME still finds the player's
// folders); empty when neither names one.
std::string HomeFolder() {
  if (std::string home = EnvironmentValue("HOME"); !home.empty()) return home;
  const passwd* user = getpwuid(getuid());
  return user && user->pw_dir ? user->pw_dir : "";
}

}  // namespace

bool CanRead(const std::string& file) { return access(file.c_str(), R_OK) == 0; }

bool CanWriteIn(const std::string& folder) { return access(folder.c_str(), W_OK | X_OK) == 0; }

std::string PlayerDataFolder(const FolderPlaces& places) {
  if (IsAbsolute(places.dataHome)) return (fs::path(places.dataHome) / "kelvarin").string();
  if (IsAbsolute(places.home)) return (fs::path(places.home) / ".local/share/kelvarin").string();
  return "";
}

// The settings stay in the player's configuration folder wherever the game is.
std::string SettingsFileFor(const GameFolders&) {
  return SettingsPath(EnvironmentValue("XDG_CONFIG_HOME"), HomeFolder());
}

FolderPlaces PlacesOfThisProcess(const std::string& scoresOption) {
  FolderPlaces places;
  std::error_code error;
  places.current = fs::current_path(error).string();
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (!error) places.executableFolder = executable.parent_path().string();
  places.dataHome = EnvironmentValue("XDG_DATA_HOME");
  places.home = HomeFolder();
  places.scoresOption = scoresOption;
  return places;
}

bool MakeFolders(const std::string& folder) {
  std::string path;
  for (const fs::path& part : fs::path(folder)) {
    path = (fs::path(path) / part).string();
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat made;
  return stat(folder.c_str(), &made) == 0 && S_ISDIR(made.st_mode);
}

}  // namespace kelvarin
