/*
 * Maps a game file name to a host path; an entry in elsewhere wins and ignores folder.
 */
#include "platform/disk.h"

namespace kelvarin {

std::string PathOnDisk(const Disk& disk, const std::string& name) {
  if (const auto placed = disk.elsewhere.find(name); placed != disk.elsewhere.end())
    return placed->second;
  if (disk.folder.empty()) return name;
  // Folder "data" and "data/" both give "data/X" for X.
  return disk.folder.back() == '/' ? disk.folder + name : disk.folder + "/" + name;
}

}  // namespace kelvarin
