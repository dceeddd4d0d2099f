// The layers of src/: src/layers.txt orders its folders from the bottom up,
// and no file of src/ includes from a folder above its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kelvarin::testing {
namespace {

// Each folder of src/ (or file of src/ itself) and the folders its files may
// include from: its own and every folder below it.
using LayerTable = std::map<std::string, std::set<std::string>>;

struct ReadTable {
  LayerTable reach;
  std::string error;  // the first line that is wrong, "" when none is
};

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "folder: the folders below it", one a line, from the bottom up; blank
// lines and lines that start with # say nothing.
ReadTable ParseLayers(const std::string& text) {
  ReadTable table;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = "line " + std::to_string(number) + ": ";
    if (Trim(line).empty() || Trim(line)[0] == '#') continue;
    const auto colon = line.find(':');
    const std::string folder = Trim(line.substr(0, colon));
    if (colon == std::string::npos || folder.empty()) {
      table.error = where + "not \"folder: the folders below it\"";
      return table;
    }
    if (table.reach.count(folder) != 0) {
      table.error = where + folder + " has a line already";
      return table;
    }
    std::set<std::string> reach = {folder};
    std::istringstream below(line.substr(colon + 1));
    for (std::string name; below >> name;) {
      const auto found = table.reach.find(name);
      if (found == table.reach.end()) {
        table.error = where + folder + " stands on " + name + ", which is not on a line above";
        return table;
      }
      reach.insert(found->second.begin(), found->second.end());
    }
    table.reach[folder] = reach;
  }
  return table;
}

// The folder of src/ a file lies in, by its path from src/, sub-folders
// included (hosts/sdl, not hosts); a file of src/ itself stands for itself.
std::string FolderOf(const std::string& file) {
  const auto slash = file.rfind('/');
  return slash == std::string::npos ? file : file.substr(0, slash);
}

// What is wrong with one include of a file of src/, "" when nothing is.
std::string IncludeFault(const LayerTable& table, const std::string& file,
                         const std::string& included) {
  const auto reach = table.find(FolderOf(file));
  if (reach == table.end()) return file + " lies in " + FolderOf(file) + ", which has no layer";
  const std::string what = file + " includes " + included;
  if (included.find("..") != std::string::npos) return what + " by a relative path";
  if (included.find('/') == std::string::npos) return "";  // a file of its own folder
  const std::string folder = FolderOf(included);
  if (table.count(folder) == 0) return what + " from " + folder + ", which has no layer";
  if (reach->second.count(folder) == 0) return what + " from above its layer";
  return "";
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

LayerTable SourceLayers() {
  const ReadTable table =
      ParseLayers(FileText(std::filesystem::path(KELVARIN_SOURCE_DIR) / "layers.txt"));
  EXPECT_EQ(table.error, "") << "src/layers.txt";
  return table.reach;
}

TEST(LayerTable, GivesEachFolderItselfAndEverythingBelowIt) {
  const ReadTable table =
      ParseLayers("# a comment\n\nbase:\nside: base\nmiddle: base\ntop: middle side\n");
  ASSERT_EQ(table.error, "");
  EXPECT_EQ(table.reach.at("base"), (std::set<std::string>{"base"}));
  EXPECT_EQ(table.reach.at("middle"), (std::set<std::string>{"base", "middle"}));
  EXPECT_EQ(table.reach.at("top"), (std::set<std::string>{"base", "middle", "side", "top"}));
}

TEST(LayerTable, RefusesAnArrowThatDoesNotPointDown) {
  struct Case {
    const char* text;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"top: base\nbase:\n", "line 1: top stands on base, which is not on a line above"},
      {"base: base\n", "line 1: base stands on base, which is not on a line above"},
      {"base:\nbase:\n", "line 2: base has a line already"},
      {"base:\ntop base\n", "line 2: not \"folder: the folders below it\""},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLayers(c.text).error, c.error) << c.text;
}

TEST(IncludeCheck, FindsEveryIncludeFromAboveItsLayer) {
  const LayerTable table = SourceLayers();
  struct Case {
    const char* file;
    const char* included;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"board/level_end.cpp", "shell/pause_quit_exit.h", false},
      {"scores/top_ten.cpp", "shell/level_loop.h", false},
      {"screens/options_menu.cpp", "shell/level_loop.h", false},
      {"game/game.h", "board/cells.h", false},
      {"game/play_screen.cpp", "hosts/sdl/sdl_device.h", false},
      {"hosts/headless/headless_device.cpp", "game/game.h", false},
      {"text/PRINTFNT.cpp", "hosts/common/frame.h", false},
      {"platform/surface.cpp", "text/PRINTFNT.h", false},
      {"scores/score_file.cpp", "board/cells.h", false},
      {"shell/startup.cpp", "../game/game.h", false},
      {"game/game.cpp", "web/page.h", false},
      {"web/page.cpp", "platform/device.h", false},
      {"game/game.cpp", "program/settings.h", false},
      {"hosts/sdl/sdl_device.cpp", "program/game_folders.h", false},
      {"program/settings.cpp", "shell/startup.h", false},
      {"shell/startup.cpp", "run/run_game.h", false},
      {"hosts/web/web_device.cpp", "run/run_game.h", false},
      {"run/run_game.cpp", "hosts/sdl/sdl_device.h", false},
      {"page_main.cpp", "program/settings.h", false},
      {"hosts/headless/headless_device.cpp", "hosts/sdl/sdl_device.h", false},
      {"hosts/web/web_device.cpp", "hosts/sdl/sdl_keys.h", false},
      {"hosts/common/frame.cpp", "hosts/sdl/sdl_window.h", false},
      {"hosts/common/frame.cpp", "hosts/headless/headless_device.h", false},
      {"program/settings.cpp", "hosts/sdl/sdl_device.h", false},
      {"hosts/sdl/sdl_device.cpp", "hosts/sdl_device.h", false},
      {"board/cells.cpp", "board/cells.h", true},
      {"board/level_end.cpp", "scores/top_ten.h", true},
      {"screens/directions.cpp", "game/input_waits.h", true},
      {"shell/startup.cpp", "platform/pcx.h", true},
      {"hosts/sdl/sdl_device.cpp", "hosts/common/frame.h", true},
      {"main.cpp", "hosts/sdl/sdl_device.h", true},
      {"main.cpp", "shell/startup.h", true},
      {"main.cpp", "program/settings.h", true},
      {"program/game_folders.cpp", "hosts/common/window_start.h", true},
      {"run/run_game.cpp", "shell/startup.h", true},
      {"main.cpp", "run/run_game.h", true},
      {"page_main.cpp", "hosts/web/web_device.h", true},
      {"page_main.cpp", "run/run_game.h", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IncludeFault(table, c.file, c.included).empty(), c.allowed)
        << c.file << " -> " << c.included;
}

// The proof on the real files: every source file of src/ lies in a folder
// with a layer, and each of its includes comes from its layer or below.
TEST(SourceTree, EveryIncludePointsDown) {
  const LayerTable table = SourceLayers();
  const std::filesystem::path src(KELVARIN_SOURCE_DIR);
  const std::set<std::string> sourceEndings = {".h", ".hpp", ".cpp", ".cc"};
  const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<std::string> faults;
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file() || sourceEndings.count(entry.path().extension().string()) == 0)
      continue;
    ++files;
    const std::string file = entry.path().lexically_relative(src).generic_string();
    if (table.count(FolderOf(file)) == 0)
      faults.push_back(file + " lies in a folder with no layer");
    std::istringstream lines(FileText(entry.path()));
    std::string line;
    std::smatch match;
    for (int number = 1; std::getline(lines, line); ++number) {
      if (!std::regex_search(line, match, include)) continue;
      const std::string fault = IncludeFault(table, file, match[1]);
      if (!fault.empty()) faults.push_back(file + ":" + std::to_string(number) + ": " + fault);
    }
  }
  EXPECT_GT(files, 0) << "no source files under " << src;
  std::string report;
  for (const std::string& fault : faults) report += fault + "\n";
  EXPECT_TRUE(faults.empty()) << report;
}

}  // namespace
}  // namespace kelvarin::testing
