// The maker page's words.
#pragma once

#include <array>
#include <string_view>

namespace kelvarin {

inline constexpr int MakerX = 87;
inline constexpr std::array<int, 7> MakerY = {60, 75, 90, 105, 120, 135, 150};
inline constexpr std::string_view MakerName = "Gavrune Software";

// The seven lines of the maker page. The first begins with 24 blanks, which
// the maker's name then fills in yellow.
inline constexpr std::array<std::string_view, 7> MakerLines = {
    "                        makes games for people who think fast.",
    "Kelvarin is our own: a board, a clock, a stream of pipe and",
    "the water that never waits.  Lay it well and watch it run.",
    "Every level was played many times in our office, and the",
    "boss key was tested there too.  Share Kelvarin with a friend",
    "and look for more \x1b|Gavrune Software\x1b| games where you found this.",
    "Thank you for playing, and may your water never stop!",
};

}  // namespace kelvarin
