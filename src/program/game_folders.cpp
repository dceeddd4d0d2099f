#include "program/game_folders.h"

#include <array>
#include <cstdlib>
#include <filesystem>

#include "platform/resource_files.h"
#include "program/folder_access.h"

namespace kelvarin {

namespace {

namespace fs = std::filesystem;

constexpr const char* ScoreFileName = "KELVARIN.SCR";

bool HoldsResources(const std::string& folder) {
  for (const char* name : ResourceFiles)
    if (!CanRead((fs::path(folder) / name).string())) return false;
  return true;
}

}  // namespace

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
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
    if (candidate.installed || !CanWriteIn(candidate.path)) {
      // With no home to keep it in, there is no score file at all: never
      // one in the package's folder.
      const std::string data = PlayerDataFolder(places);
      folders.dataFolder = data;
      folders.disk.elsewhere[ScoreFileName] =
          data.empty() ? "" : (fs::path(data) / ScoreFileName).string();
    }
    break;
  }
  if (!places.scoresOption.empty()) {
    folders.disk.elsewhere[ScoreFileName] = places.scoresOption;
    folders.dataFolder.clear();
  }
  return folders;
}

bool HasScoreFile(const GameFolders& folders) {
  const auto placed = folders.disk.elsewhere.find(ScoreFileName);
  return placed == folders.disk.elsewhere.end() || !placed->second.empty();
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
