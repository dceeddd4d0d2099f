// F12 saves what the monitor shows as kelvarin-001.png, kelvarin-002.png, ...
// in the current folder.
#pragma once

#include <filesystem>
#include <string>

namespace kelvarin {

// Saves the bytes as the first of kelvarin-001.png .. kelvarin-999.png that
// is free in folder. Each is made new, never written over a file or through
// a link (even one made meanwhile, or one that leads nowhere): a name that is
// taken passes to the next number. The path saved, empty when none could be.
std::filesystem::path SaveNumberedScreenshot(const std::filesystem::path& folder,
                                             const std::string& bytes);

}  // namespace kelvarin
