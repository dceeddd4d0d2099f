// Where the game finds its five files and keeps its score file, the program
// copied into a folder tree of its own: the files in the current folder,
// beside the program, installed in ../share/kelvarin, in two of those at
// once, or nowhere; a game folder that can or cannot be written; --scores.
// Each case checks that the game started (or showed its missing-files
// message and said where it looked), where the score file went, and that
// nothing else was written anywhere.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/resource_files.h"
#include "program_run.h"
#include "score_table.h"
#include "sealed.h"

namespace kelvarin::testing {
namespace {

namespace fs = std::filesystem;

// The tree, relative to its root: the current folder the game starts in,
// the program's folder, the installed data folder, the player's folders.
constexpr const char* Current = "cwd";
constexpr const char* ProgramFolder = "prefix/bin";
constexpr const char* Installed = "prefix/share/kelvarin";
constexpr const char* Home = "home";
constexpr const char* DataHome = "data";

struct Layout {
  const char* name;
  std::vector<const char*> holdingFiles;  // the folders given the five files
  const char* sealed;                     // a folder that cannot be written, or none
  bool scoresOption;                      // --scores elsewhere/mine.scr
  bool dataHomeSet;                       // XDG_DATA_HOME set
  // The score file's path and the folders made for it; none when the game
  // does not start.
  std::optional<std::vector<std::string>> written;
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

using Made = std::vector<std::string>;

const Layout Layouts[] = {
    {"CurrentFolder", {Current}, nullptr, false, true, Made{"cwd/KELVARIN.SCR"}},
    {"BesideTheProgram", {ProgramFolder}, nullptr, false, true, Made{"prefix/bin/KELVARIN.SCR"}},
    {"Installed",
     {Installed},
     nullptr,
     false,
     true,
     Made{"data/kelvarin", "data/kelvarin/KELVARIN.SCR"}},
    {"InstalledWithTheDefaultDataFolder",
     {Installed},
     nullptr,
     false,
     false,
     Made{"home/.local", "home/.local/share", "home/.local/share/kelvarin",
          "home/.local/share/kelvarin/KELVARIN.SCR"}},
    {"CurrentFolderBeforeTheProgramsFolder",
     {ProgramFolder, Current},
     nullptr,
     false,
     true,
     Made{"cwd/KELVARIN.SCR"}},
    {"ProgramsFolderBeforeInstalled",
     {Installed, ProgramFolder},
     nullptr,
     false,
     true,
     Made{"prefix/bin/KELVARIN.SCR"}},
    {"ReadOnlyCurrentFolder",
     {Current},
     Current,
     false,
     true,
     Made{"data/kelvarin", "data/kelvarin/KELVARIN.SCR"}},
    {"ReadOnlyProgramsFolder",
     {ProgramFolder},
     ProgramFolder,
     false,
     true,
     Made{"data/kelvarin", "data/kelvarin/KELVARIN.SCR"}},
    {"ScoresOptionCurrentFolder", {Current}, nullptr, true, true, Made{"elsewhere/mine.scr"}},
    {"ScoresOptionInstalled", {Installed}, nullptr, true, true, Made{"elsewhere/mine.scr"}},
    {"Nowhere", {}, nullptr, false, true, std::nullopt},
};

class FileSearchTest : public ::testing::TestWithParam<Layout> {
 protected:
  fs::path At(const char* folder) const { return root_.Path() / folder; }

  TempFolder root_;
  TempFolder output_;
  std::optional<Sealed> sealed_;  // goes before the tree does
};

TEST_P(FileSearchTest, ResourcesAndScoresWhereTheyBelong) {
  const Layout& layout = GetParam();
  for (const char* folder : {Current, ProgramFolder, Installed, Home, DataHome, "elsewhere"})
    fs::create_directories(At(folder));
  const fs::path program = At(ProgramFolder) / "kelvarin";
  fs::copy_file(KELVARIN_HEADLESS_BINARY, program);
  for (const char* folder : layout.holdingFiles)
    for (const char* name : ResourceFiles)
      fs::copy_file(fs::path(KELVARIN_GAME_DIR) / name, At(folder) / name);
  if (layout.sealed) {
    sealed_.emplace(At(layout.sealed).string());
    if (!sealed_->Holds()) GTEST_SKIP() << "no way to make writes fail for this user here";
  }
  const std::set<std::string> before = Tree(root_.Path());

  std::vector<std::string> args = {"--headless"};
  if (layout.scoresOption)
    args.insert(args.end(), {"--scores", (At("elsewhere") / "mine.scr").string()});
  const ProgramRun run =
      RunProgram(program, args, At(Current),
                 {{"HOME", At(Home).string()},
                  {"XDG_DATA_HOME", layout.dataHomeSet ? At(DataHome).string() : ""},
                  {"XDG_CONFIG_HOME", (root_.Path() / "config").string()}},
                 "run 6000\nkey x\nrun 200\nquit\n", output_.Path());

  std::set<std::string> made;
  for (const std::string& path : Tree(root_.Path()))
    if (!before.contains(path)) made.insert(path);
  if (!layout.written) {
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("exit 1"), std::string::npos) << run.out;
    for (const char* folder : {Current, ProgramFolder, Installed})
      EXPECT_NE(run.err.find(At(folder).string()), std::string::npos)
          << "looked in " << folder << ": " << run.err;
    EXPECT_TRUE(made.empty());
    return;
  }
  EXPECT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_EQ(made, std::set<std::string>(layout.written->begin(), layout.written->end()));
  EXPECT_EQ(FileBytes(root_.Path() / layout.written->back()), DefaultTableBytes());
}

INSTANTIATE_TEST_SUITE_P(Layouts, FileSearchTest, ::testing::ValuesIn(Layouts),
                         [](const auto& layout) { return std::string(layout.param.name); });

}  // namespace
}  // namespace kelvarin::testing
