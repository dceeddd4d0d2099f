/*
 * Gives tests a scratch folder of their own and moves whole files in and out of it.
 * CurrentTempFolder adds a change of the process-wide current folder, so two of them must end in
 * the reverse order of their making.
 */
#include "support/files.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/resource_files.h"

namespace kelvarin::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kelvarin-test-XXXXXX";
  // mkdtemp writes the chosen name over the six X's in place, so the pattern must be a writable
  // string.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Permissions come back first, since a folder without them cannot be emptied. Errors are dropped
  // because a destructor must not throw.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  return names;
}

CurrentTempFolder::CurrentTempFolder() : previous_(fs::current_path()) { fs::current_path(Path()); }

CurrentTempFolder::~CurrentTempFolder() {
  std::error_code ignored;
  // This runs before the base destructor, so the process has left the folder when it is removed.
  fs::current_path(previous_, ignored);
}

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

void CopyResources(const fs::path& folder) {
  for (const char* name : ResourceFiles)
    fs::copy_file(fs::path(KELVARIN_GAME_DIR) / name, folder / name,
                  fs::copy_options::overwrite_existing);
}

bool ResourcesBuilt() {
  for (const char* name : ResourceFiles)
    if (!fs::exists(fs::path(KELVARIN_GAME_DIR) / name)) return false;
  return true;
}

}  // namespace kelvarin::testing
