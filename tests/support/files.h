// Folders and files of a test: a fresh temporary folder, removed with all it
// holds at the end, and whole files read and written.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kelvarin::testing {

// A fresh folder under the temporary folder ($TMPDIR, else /tmp), removed
// with everything in it when the object goes, its permissions given back
// first should a test have taken them.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The names of the files and folders it holds.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

// A temporary folder that is the current folder while the object lives.
class CurrentTempFolder : public TempFolder {
 public:
  CurrentTempFolder();
  ~CurrentTempFolder();
  CurrentTempFolder(const CurrentTempFolder&) = delete;
  CurrentTempFolder& operator=(const CurrentTempFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

// The whole file; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

// Copies the game's five resource files from the build into folder.
void CopyResources(const std::filesystem::path& folder);
// The five resource files the build makes are there to copy.
bool ResourcesBuilt();

}  // namespace kelvarin::testing
