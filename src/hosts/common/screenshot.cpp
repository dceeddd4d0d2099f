/*
 * Tries the numbered names in turn, letting the exclusive creation itself tell which is free.
 */
#include "hosts/common/screenshot.h"

#include <cerrno>
#include <cstdio>

#include "platform/files.h"

namespace kelvarin {

std::filesystem::path SaveNumberedScreenshot(const std::filesystem::path& folder,
                                             const std::string& bytes) {
  for (int n = 1; n <= 999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "kelvarin-%03d.png", n);
    std::filesystem::path path = folder / name;
    if (CreateNewFile(path.string(), bytes)) return path;
    // A failure other than a taken name ends the search at once.
    if (errno != EEXIST) return {};
  }
  return {};
}

}  // namespace kelvarin
