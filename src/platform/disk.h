// The PC's disk as the game sees it: every file by the name the game gives
// it, as in the game's own folder. The host says which folder that is, and
// may keep a file of some name elsewhere (an installed game keeps its score
// file in the player's data folder).
#pragma once

#include <functional>
#include <map>
#include <string>

namespace kelvarin {

// The five resource files the game reads from its disk: the sprite sheet,
// the title picture and the three fonts.
constexpr const char* ResourceFileNames[] = {"KELVARIN.OV0", "KELVARIN.OV1", "KELVARIN.JFT",
                                             "KELVARI1.JFT", "KELVARI2.JFT"};

struct Disk {
  std::string folder;                                         // empty: the current folder
  std::map<std::string, std::string, std::less<>> elsewhere;  // name -> path
};

// The path of the file the game calls name.
std::string PathOnDisk(const Disk& disk, const std::string& name);

}  // namespace kelvarin
