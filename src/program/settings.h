// The window host's own settings, kept between runs in a small readable
// file, $XDG_CONFIG_HOME/kelvarin/kelvarin.ini (by default
// ~/.config/kelvarin/kelvarin.ini): full screen, the window's size and
// place, the scaling, and whether the game pauses when the player is away. The game never reads
// them.
#pragma once

#include <optional>
#include <string>

#include "hosts/common/window_start.h"

namespace kelvarin {

struct Settings {
  WindowStart window;
  // The remembered scaling: --scale changes it for one run only.
  WindowScale scale = WindowScale::Sharp;
  // The game stands still while its window has no focus or is minimised.
  bool pauseWhenAway = true;
};

// The settings file's path; empty when there is no home to keep it in.
std::string SettingsPath(const std::string& configHome, const std::string& home);

// The settings of a file's text; none, with the problem, when a line is
// not one of them.
std::optional<Settings> ParseSettings(const std::string& text, std::string& problem);
std::string SettingsText(const Settings& settings);

// The settings in the file, or the defaults with a line on standard error
// when it is missing or garbled.
Settings LoadSettings(const std::string& path);
// Writes the file whole (its folders made when missing); a line on
// standard error when it cannot.
void SaveSettings(const std::string& path, const Settings& settings);

// "sharp" or "integer"; false for any other text.
bool ParseScaling(const std::string& text, WindowScale& scale);

}  // namespace kelvarin
