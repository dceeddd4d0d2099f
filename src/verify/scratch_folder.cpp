/*
 * Makes the folder with mkdtemp, which writes the unique name into pattern itself.
 */
#include "verify/scratch_folder.h"

#include <stdlib.h>

#include <filesystem>

namespace kelvarin {

std::string MakeScratchFolder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "kelvarin-verify-XXXXXX").string();
  return mkdtemp(pattern.data()) ? pattern : "";
}

}  // namespace kelvarin
