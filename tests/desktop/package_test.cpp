// The Debian package: built from this build, unpacked into a folder of its
// own with dpkg-deb -x, and its program started from an unrelated folder
// with HOME and the XDG folders of the test's own. It finds its files in
// ../share/kelvarin, plays a lost level to the score board through the
// harness and keeps the score file in the XDG data folder. Debian's checks
// pass on what it installs: lintian on the package, desktop-file-validate
// on the desktop entry, appstreamcli on the metadata, man on the page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "played_game.h"
#include "program_run.h"
#include "score_table.h"
#include "support/harness_client.h"
#include "support/process.h"

namespace kelvarin::testing {
namespace {

namespace fs = std::filesystem;

// A path as one word of a shell command.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a shell command, its output into file; its exit code.
int Shell(const std::string& command, const fs::path& output) {
  const int status = std::system((command + " > " + Quoted(output.string()) + " 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PackageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* tool :
         {"cpack", "dpkg-deb", "lintian", "desktop-file-validate", "appstreamcli", "man"})
      if (!OnPath(tool)) GTEST_SKIP() << "needs " << tool << " (scripts/setup)";
    scratch_ = new TempFolder;
    const fs::path build = scratch_->Path() / "build";
    const int built = Shell("cpack -G DEB --config " +
                                Quoted(std::string(KELVARIN_BUILD_DIR) + "/CPackConfig.cmake") +
                                " -B " + Quoted(build.string()),
                            scratch_->Path() / "cpack.txt");
    for (const fs::directory_entry& entry : fs::directory_iterator(build))
      if (entry.path().extension() == ".deb") package_ = entry.path();
    if (built != 0 || package_.empty()) return;
    root_ = scratch_->Path() / "root";
    Shell("dpkg-deb -x " + Quoted(package_.string()) + " " + Quoted(root_.string()),
          scratch_->Path() / "x.txt");
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  void SetUp() override {
    ASSERT_FALSE(package_.empty()) << FileBytes(scratch_->Path() / "cpack.txt");
    ASSERT_TRUE(fs::exists(root_ / "usr/bin/kelvarin"));
  }

  // A check's exit code, its output kept for the failure message.
  int Check(const std::string& command, std::string& output) const {
    const fs::path file = scratch_->Path() / "check.txt";
    const int code = Shell(command, file);
    output = FileBytes(file);
    return code;
  }

  static inline TempFolder* scratch_ = nullptr;
  static inline fs::path package_;
  static inline fs::path root_;
};

TEST_F(PackageTest, TheInstalledGamePlaysFromAnyFolderAndKeepsItsScoresInTheDataFolder) {
  TempFolder player;
  HarnessOptions options;
  options.withResources = false;
  options.binary = (root_ / "usr/bin/kelvarin").string();
  options.environment = {{"HOME", (player.Path() / "home").string()},
                         {"XDG_DATA_HOME", (player.Path() / "data").string()},
                         {"XDG_CONFIG_HOME", (player.Path() / "config").string()}};
  HarnessClient game(options);
  StartLevel(game);
  LoseWithAScore(game);
  ASSERT_TRUE(InitialsAsked(game)) << "a lost game with points beats the default table";
  game.Send("text pkg");
  EXPECT_TRUE(RunUntil(
      game, [&] { return ScoreboardShown(game); }, 30000))
      << "the score board";

  const std::vector<Row> rows = Rows(FileBytes(player.Path() / "data/kelvarin/KELVARIN.SCR"));
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].name, "PKG");
  EXPECT_FALSE(fs::exists(fs::path(game.Folder()) / "KELVARIN.SCR"))
      << "nothing in the current folder";
  EXPECT_FALSE(fs::exists(root_ / "usr/share/kelvarin/KELVARIN.SCR"))
      << "nothing in the installed folder";
}

TEST_F(PackageTest, DebiansChecksPass) {
  std::string output;
  // Pedantic, with the informational tags too (the hardening ones among
  // them): nothing at all is said.
  EXPECT_EQ(Check("lintian --pedantic -I --fail-on error,warning,info,pedantic " +
                      Quoted(package_.string()),
                  output),
            0)
      << output;
  // (lintian's word on being run as root is about the test's machine.)
  const std::string root = "running with root privileges is not recommended!\n";
  if (output.starts_with(root)) output.erase(0, root.size());
  EXPECT_EQ(output, "") << output;
  EXPECT_EQ(
      Check("desktop-file-validate " +
                Quoted((root_ / "usr/share/applications/org.kelvarin.Kelvarin.desktop").string()),
            output),
      0)
      << output;
  EXPECT_EQ(output, "");
  EXPECT_EQ(
      Check("appstreamcli validate --no-net " +
                Quoted((root_ / "usr/share/metainfo/org.kelvarin.Kelvarin.metainfo.xml").string()),
            output),
      0)
      << output;
  // Rendered with every warning on, and nothing said about it.
  EXPECT_EQ(Check("{ LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " +
                      Quoted((root_ / "usr/share/man/man6/kelvarin.6.gz").string()) +
                      " 2>&1 > /dev/null; }",
                  output),
            0);
  EXPECT_EQ(output, "") << "man said";
}

// The version is written once, in CMake: the program, its recordings, the
// package and its manual page and metadata all say the same.
TEST_F(PackageTest, TheProgramItsRecordingsThePackageAndItsManualPageNameOneVersion) {
  std::string version;
  Check("dpkg-deb -f " + Quoted(package_.string()) + " Version", version);
  while (!version.empty() && version.back() == '\n') version.pop_back();
  ASSERT_FALSE(version.empty());

  const std::string program = Quoted((root_ / "usr/bin/kelvarin").string());
  std::string said;
  EXPECT_EQ(Check(program + " --version", said), 0) << said;
  EXPECT_TRUE(said.starts_with("Kelvarin " + version + " (build ")) << said;

  const fs::path folder = scratch_->Path() / "recorded";
  fs::create_directories(folder);
  const std::string home = Quoted(folder.string());
  std::string output;
  EXPECT_EQ(Check("cd " + home + " && echo 'run 100' | HOME=" + home + " XDG_DATA_HOME=" + home +
                      " " + program + " --headless --record game.rec",
                  output),
            0)
      << output;
  const std::string recording = FileBytes(folder / "game.rec");
  EXPECT_TRUE(recording.starts_with("# Kelvarin " + version + " (build ")) << recording;

  std::string manual;
  Check("zcat " + Quoted((root_ / "usr/share/man/man6/kelvarin.6.gz").string()), manual);
  EXPECT_NE(manual.find("\"Kelvarin " + version + "\""), std::string::npos) << "its .TH line";
  const std::string metainfo =
      FileBytes(root_ / "usr/share/metainfo/org.kelvarin.Kelvarin.metainfo.xml");
  EXPECT_NE(metainfo.find("<release version=\"" + version + "\""), std::string::npos) << metainfo;
}

// Every option the program takes has its entry in the manual page.
TEST_F(PackageTest, TheManualPageListsEveryOption) {
  std::string manual;
  Check("zcat " + Quoted((root_ / "usr/share/man/man6/kelvarin.6.gz").string()), manual);
  for (const char* option : {"fullscreen", "windowed", "scale", "scores", "record", "replay",
                             "verify", "headless", "clock", "date", "script", "help", "version"})
    EXPECT_TRUE(manual.find(".TP\n.B \\-\\-" + std::string(option) + "\n") != std::string::npos ||
                manual.find(".TP\n.BI \\-\\-" + std::string(option) + " ") != std::string::npos)
        << "an entry of its own for --" << option;
}

TEST_F(PackageTest, HoldsTheProgramItsFilesAndItsIcons) {
  for (const char* path :
       {"usr/bin/kelvarin", "usr/share/kelvarin/KELVARIN.OV0", "usr/share/kelvarin/KELVARIN.OV1",
        "usr/share/kelvarin/KELVARIN.JFT", "usr/share/kelvarin/KELVARI1.JFT",
        "usr/share/kelvarin/KELVARI2.JFT", "usr/share/man/man6/kelvarin.6.gz",
        "usr/share/doc/kelvarin/copyright", "usr/share/doc/kelvarin/changelog.gz"})
    EXPECT_TRUE(fs::exists(root_ / path)) << path;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string side = std::to_string(size);
    EXPECT_TRUE(
        fs::exists(root_ / "usr/share/icons/hicolor" / (side + "x" + side) / "apps/kelvarin.png"))
        << size;
  }
  std::string depends;
  Check("dpkg-deb -f " + Quoted(package_.string()) + " Depends", depends);
  EXPECT_NE(depends.find("libsdl2-2.0-0"), std::string::npos) << depends;
}

}  // namespace
}  // namespace kelvarin::testing
