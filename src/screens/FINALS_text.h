// The exit screen's words: three short lines under the picture and seven in
// the panel.
#pragma once

#include <array>
#include <string_view>

namespace kelvarin {

// Under the title artwork, in grey.
inline constexpr int InfoX = 63;
inline constexpr std::array<int, 3> InfoY = {177, 189, 201};
inline constexpr std::array<std::string_view, 3> InfoLines = {
    "KELVARIN  v2.2",
    "by Gavrune Software",
    "Keep the water flowing!",
};

// In the panel, black with the parts between ESC "|" pairs in red.
inline constexpr int PanelX = 280;
inline constexpr std::array<int, 7> PanelY = {37, 50, 63, 76, 89, 102, 115};
inline constexpr std::array<std::string_view, 7> PanelLines = {
    "Thank you for playing \x1b|KELVARIN\x1b|  v2.2",
    "\x1b|Gavrune Software\x1b| makes small games",
    "for people who think fast and play",
    "a little longer than they meant to.",
    "If Kelvarin kept your water flowing,",
    "share it with a friend and look for",
    "more \x1b|Gavrune Software\x1b| games!",
};

}  // namespace kelvarin
