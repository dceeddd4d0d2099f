// What finding the game's files asks of the system it runs on: which files
// can be read and folders written, where the program and the player's own
// folders are, and making a folder.
#pragma once

#include <string>

#include "program/game_folders.h"

namespace kelvarin {

bool CanRead(const std::string& file);
bool CanWriteIn(const std::string& folder);

// The player's data folder for the game's score file; empty when there is
// none to put it in.
std::string PlayerDataFolder(const FolderPlaces& places);

// The window's settings file for the game's folders; empty when there is
// none.
std::string SettingsFileFor(const GameFolders& folders);

}  // namespace kelvarin
