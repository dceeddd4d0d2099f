/*
 * Turns the window settings into a small key=value text and back. Loading reads a bounded number
 * of bytes, parses them line by line into a fresh Settings and falls back to the defaults as a
 * whole: one bad line discards the file's other values too. Saving makes the folder, then replaces
 * the file with text whose opening comment lines the parser skips. An empty path, which
 * SettingsPath gives when neither folder is absolute, makes loading return the defaults and saving
 * do nothing, both silently.
 */
#include "program/settings.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/files.h"
#include "program/game_folders.h"

namespace kelvarin {

namespace {

namespace fs = std::filesystem;

// Each line must start with '#', or ParseSettings would reject the file that SaveSettings wrote.
constexpr const char* Header =
    "# Kelvarin's window, as it was when the last game ended.\n"
    "# fullscreen 0 or 1; width and height in pixels; x and y its place; scale sharp or integer\n"
    "# (--scale changes it for one run); pause_when_away true or false.\n";

// The window's sizes and places a settings file may hold.
constexpr int SmallestSide = 64;
constexpr int LargestSide = 16384;
constexpr int FarthestPlace = 32768;

// Takes the whole text as a decimal number from low to high, both included; value is untouched on
// failure. from_chars skips no blanks and takes no plus sign, so "+5", "12px", an empty text and a
// number too big for int all fail.
bool ParseInt(std::string_view text, int low, int high, int& value) {
  int parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high)
    return false;
  value = parsed;
  return true;
}

bool ParseTruth(std::string_view text, bool& value) {
  if (text != "true" && text != "false" && text != "1" && text != "0") return false;
  value = text == "true" || text == "1";
  return true;
}

// The result is a view into the caller's text and is valid only as long as that is. A trailing
// '\r' goes too, since LoadSettings reads in binary and a CRLF file keeps it.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// One "key=value" line into the settings; false when it is none of them.
bool ParseLine(std::string_view key, std::string_view value, Settings& s) {
  WindowStart& w = s.window;
  int flag = 0;
  // A value other than 0 or 1 falls through the tests below to the final false, so "fullscreen=2"
  // is an error.
  if (key == "fullscreen" && ParseInt(value, 0, 1, flag)) {
    w.fullscreen = flag == 1;
    return true;
  }
  if (key == "width") return ParseInt(value, SmallestSide, LargestSide, w.width);
  if (key == "height") return ParseInt(value, SmallestSide, LargestSide, w.height);
  // x and y share one flag; a failed parse clears it but also returns false, and ParseSettings
  // then drops the settings.
  if (key == "x") return w.placed = ParseInt(value, -FarthestPlace, FarthestPlace, w.x);
  if (key == "y") return w.placed = ParseInt(value, -FarthestPlace, FarthestPlace, w.y);
  if (key == "scale") return ParseScaling(std::string(value), s.scale);
  if (key == "pause_when_away") return ParseTruth(value, s.pauseWhenAway);
  return false;
}

}  // namespace

bool ParseScaling(const std::string& text, WindowScale& scale) {
  if (text == "sharp") {
    scale = WindowScale::Sharp;
  } else if (text == "integer") {
    scale = WindowScale::Integer;
  } else {
    return false;
  }
  return true;
}

std::string SettingsPath(const std::string& configHome, const std::string& home) {
  // The base directory rules ignore a relative path.
  if (!configHome.empty() && configHome.front() == '/')
    return (fs::path(configHome) / "kelvarin/kelvarin.ini").string();
  if (!home.empty() && home.front() == '/')
    return (fs::path(home) / ".config/kelvarin/kelvarin.ini").string();
  return "";
}

std::optional<Settings> ParseSettings(const std::string& text, std::string& problem) {
  Settings settings;
  std::istringstream lines(text);
  int number = 0;
  // The shared placed flag cannot tell whether one or both coordinates came, so each is noted
  // here.
  bool sawX = false, sawY = false;
  for (std::string whole; std::getline(lines, whole);) {
    ++number;
    const std::string_view line = Trimmed(whole);
    if (line.empty() || line.front() == '#' || line == "[window]") continue;
    const std::size_t equals = line.find('=');
    const std::string_view key =
        equals == std::string_view::npos ? line : Trimmed(line.substr(0, equals));
    // The test for a missing '=' must come first: npos + 1 wraps to 0, and the whole line would be
    // passed as the value.
    if (equals == std::string_view::npos ||
        !ParseLine(key, Trimmed(line.substr(equals + 1)), settings)) {
      problem = "line " + std::to_string(number) +
                " is not a setting: " + std::string(line.substr(0, 80));
      return std::nullopt;
    }
    sawX = sawX || key == "x";
    sawY = sawY || key == "y";
  }
  // A size needs both sides, and a place both coordinates.
  if ((settings.window.width == 0) != (settings.window.height == 0)) {
    problem = "width and height come together";
    return std::nullopt;
  }
  if (sawX != sawY) {
    problem = "x and y come together";
    return std::nullopt;
  }
  return settings;
}

std::string SettingsText(const Settings& s) {
  const WindowStart& w = s.window;
  std::string text = Header;
  text += "[window]\n";
  text += "fullscreen=" + std::to_string(w.fullscreen ? 1 : 0) + "\n";
  if (w.width > 0 && w.height > 0)
    text += "width=" + std::to_string(w.width) + "\nheight=" + std::to_string(w.height) + "\n";
  if (w.placed) text += "x=" + std::to_string(w.x) + "\ny=" + std::to_string(w.y) + "\n";
  text += std::string("scale=") + (s.scale == WindowScale::Integer ? "integer" : "sharp") + "\n";
  text += std::string("pause_when_away=") + (s.pauseWhenAway ? "true" : "false") + "\n";
  return text;
}

Settings LoadSettings(const std::string& path) {
  if (path.empty()) return {};
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "kelvarin: no settings in %s yet; the window starts as it always does\n",
                 path.c_str());
    return {};
  }
  // A settings file is a few lines; anything much longer is no settings file.
  constexpr std::size_t Longest = 4096;
  // One byte over the limit, so a file of 4097 bytes or more fills the buffer and is told from one
  // of exactly 4096, which is still parsed.
  char buffer[Longest + 1];
  file.read(buffer, sizeof buffer);
  const std::string bytes(buffer, static_cast<std::size_t>(file.gcount()));
  std::string problem = "it is longer than a settings file";
  if (bytes.size() <= Longest)
    if (const std::optional<Settings> settings = ParseSettings(bytes, problem)) return *settings;
  std::fprintf(stderr, "kelvarin: ignoring the settings in %s: %s\n", path.c_str(),
               problem.c_str());
  return {};
}

void SaveSettings(const std::string& path, const Settings& settings) {
  if (path.empty()) return;
  if (!MakeFolders(fs::path(path).parent_path().string()) ||
      !ReplaceFile(path, SettingsText(settings)))
    std::fprintf(stderr, "kelvarin: could not save the settings in %s\n", path.c_str());
}

}  // namespace kelvarin
