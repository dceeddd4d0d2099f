#include "hosts/common/screenshot.h"

#include <cstdio>

namespace kelvarin {

std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder) {
  for (int n = 1; n <= 999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "kelvarin-%03d.png", n);
    std::filesystem::path path = folder / name;
    std::error_code error;
    if (!std::filesystem::exists(path, error) && !error) return path;
  }
  return {};
}

}  // namespace kelvarin
