// The game's five resource files: its sprite sheet, its title picture and
// its three fonts, which lie together in the game's folder. Start-up checks
// for every one; the build, the package, the page and the tests take their
// names from this list (the build reads it from this file).
#pragma once

#include <array>

namespace kelvarin {

constexpr std::array<const char*, 5> ResourceFiles = {
    "KELVARIN.OV0", "KELVARIN.OV1", "KELVARIN.JFT", "KELVARI1.JFT", "KELVARI2.JFT",
};

}  // namespace kelvarin
