#include "program/game_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/resource_files.h"

namespace kelvarin {

namespace {

namespace fs = std::filesystem;

constexpr const char* ScoreFileName = "KELVARIN.SCR";

bool HoldsResources(const std::string& folder) {
  for (const char* name : ResourceFiles)
    if (access((fs::path(folder) / name).c_str(), R_OK) != 0) return false;
  return true;
}

bool Writable(const std::string& folder) { return access(folder.c_str(), W_OK | X_OK) == 0; }

// An environment value that names a folder: an absolute path (the base
// directory rules ignore relative ones).
bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// The player's data folder for the game; empty when there is no home to
// put it in.
std::string DataFolder(const FolderPlaces& places) {
  if (IsAbsolute(places.dataHome)) return (fs::path(places.dataHome) / "kelvarin").string();
  if (IsAbsolute(places.home)) return (fs::path(places.home) / ".local/share/kelvarin").string();
  return "";
}

}  // namespace

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

FolderPlaces PlacesOfThisProcess(const std::string& scoresOption) {
  FolderPlaces places;
  std::error_code error;
  places.current = fs::current_path(error).string();
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (!error) places.executableFolder = executable.parent_path().string();
  places.dataHome = EnvironmentValue("XDG_DATA_HOME");
  places.home = EnvironmentValue("HOME");
  places.scoresOption = scoresOption;
  return places;
}

GameFolders FindGameFolders(const FolderPlaces& places) {
  GameFolders folders;
  // The current folder is the game's folder as given ("" on the disk), so
  // a game run there opens its files by their bare names as it always did.
  struct Candidate {
    std::string path;
    bool installed;
  };
  std::vector<Candidate> candidates = {{places.current, false}};
  if (!places.executableFolder.empty()) {
    const fs::path executable(places.executableFolder);
    candidates.push_back({executable.string(), false});
    candidates.push_back(
        {(executable.parent_path() / "share/kelvarin").lexically_normal().string(), true});
  }
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const Candidate& candidate = candidates[i];
    // The program's folder may be the current one.
    if (i > 0 && candidate.path == places.current) continue;
    folders.looked.push_back(candidate.path);
    if (!HoldsResources(candidate.path)) continue;
    folders.found = true;
    if (i > 0) folders.disk.folder = candidate.path;
    // An installed game's folder belongs to the package, whoever may write it.
    if (candidate.installed || !Writable(candidate.path)) {
      const std::string data = DataFolder(places);
      if (!data.empty()) {
        folders.dataFolder = data;
        folders.disk.elsewhere[ScoreFileName] = (fs::path(data) / ScoreFileName).string();
      }
    }
    break;
  }
  if (!places.scoresOption.empty()) {
    folders.disk.elsewhere[ScoreFileName] = places.scoresOption;
    folders.dataFolder.clear();
  }
  return folders;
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

std::string NotFoundLine(const GameFolders& folders) {
  std::string line = "kelvarin: no folder holds all five resource files (";
  for (std::size_t i = 0; i < ResourceFiles.size(); ++i)
    line += (i ? " " : "") + std::string(ResourceFiles[i]);
  line += "); looked in:";
  for (const std::string& folder : folders.looked) line += " " + folder;
  return line;
}

}  // namespace kelvarin
