// Where the game's files are. The five resource files come from the first
// folder that holds them all: the current folder (the game as its own
// folder, the way it was always run), the executable's folder, then the
// installed data folder, ../share/kelvarin beside the executable's folder.
// The score file stays with them when that folder can be written; an
// installed game, or one whose folder cannot be written, keeps it in the
// player's data folder ($XDG_DATA_HOME/kelvarin, by default
// ~/.local/share/kelvarin); with no home folder to put that in, the game has
// no score file.
#pragma once

#include <string>
#include <vector>

#include "platform/disk.h"

namespace kelvarin {

// What the search starts from: the process's surroundings.
struct FolderPlaces {
  std::string current;           // the current folder, as a path
  std::string executableFolder;  // empty when it cannot be told
  std::string dataHome;          // $XDG_DATA_HOME
  std::string home;              // $HOME, else the home the password database names
  std::string scoresOption;      // --scores FILE, or empty
};

struct GameFolders {
  bool found = false;
  Disk disk;                        // the game's folder and the score file's place
  std::vector<std::string> looked;  // the folders looked in, in order
  std::string dataFolder;           // the folder to make before the score file is written there
};

// The value of an environment variable, empty when it is not set.
std::string EnvironmentValue(const char* name);

// The places of this process: its current folder, its executable, its
// environment.
FolderPlaces PlacesOfThisProcess(const std::string& scoresOption);

GameFolders FindGameFolders(const FolderPlaces& places);

// Makes the folder and the folders above it that are missing (mode 0700,
// as the player's data folders are). False when it could not.
bool MakeFolders(const std::string& folder);

// False when the game has nowhere to keep its score file.
bool HasScoreFile(const GameFolders& folders);

// The line for standard error when no folder holds the five files.
std::string NotFoundLine(const GameFolders& folders);

}  // namespace kelvarin
