// F12 saves what the monitor shows as kelvarin-001.png, kelvarin-002.png, ...
// in the current folder.
#pragma once

#include <filesystem>

namespace kelvarin {

// The first of kelvarin-001.png .. kelvarin-999.png not in folder; empty
// when all are taken.
std::filesystem::path NextScreenshotPath(const std::filesystem::path& folder);

}  // namespace kelvarin
