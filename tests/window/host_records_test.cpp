/*
 * Checks two pieces of host code: the echo that passes on the lines new on a character screen, and
 * the saving of numbered screenshots. The echo remembers what it has passed on, so each test calls
 * NewLines on one echo in sequence. The screenshot tests work on real files in a temporary folder
 * made and removed for each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/common/console_echo.h"
#include "hosts/common/screenshot.h"

namespace kelvarin {
namespace {

using Lines = std::vector<std::string>;

TEST(ConsoleEcho, PassesOnOnlyTheNewLines) {
  ConsoleEcho echo;
  CharacterScreen screen;
  screen.lines = {"one"};
  EXPECT_EQ(NewLines(echo, screen), Lines{"one"});
  screen.lines = {"one", "two", "three"};
  // The parentheses keep the macro from splitting the braced list at its comma.
  EXPECT_EQ(NewLines(echo, screen), (Lines{"two", "three"}));
  EXPECT_EQ(NewLines(echo, screen), Lines{});
}

TEST(ConsoleEcho, AfterAClearPassesOnTheWholeScreen) {
  ConsoleEcho echo;
  CharacterScreen screen;
  screen.lines = {"one", "two"};
  // Called only so that the echo has two lines to remember before the clear.
  NewLines(echo, screen);
  screen.lines = {};
  EXPECT_EQ(NewLines(echo, screen), Lines{});
  screen.lines = {"again"};
  EXPECT_EQ(NewLines(echo, screen), Lines{"again"});
}

TEST(ConsoleEcho, ScreenTextHasALineEach) {
  CharacterScreen screen;
  screen.lines = {"first", "", "third"};
  EXPECT_EQ(ScreenText(screen), "first\n\nthird\n");
}

class ScreenshotFolder : public ::testing::Test {
 protected:
  std::filesystem::path folder;
  void SetUp() override {
    // A writable array, because mkdtemp puts the folder's real name over the X's in place.
    char name[] = "/tmp/kelvarin-shots-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  void Touch(const char* name) { std::ofstream(folder / name) << "x"; }
  std::string Next() { return SaveNumberedScreenshot(folder, "png").filename().string(); }
};

TEST_F(ScreenshotFolder, TheFirstIsNumberOne) { EXPECT_EQ(Next(), "kelvarin-001.png"); }

TEST_F(ScreenshotFolder, TakesTheFirstFreeNumber) {
  Touch("kelvarin-001.png");
  Touch("kelvarin-002.png");
  // With 1, 2 and 4 taken the answer is 3: a gap is filled before going past the highest number.
  Touch("kelvarin-004.png");
  EXPECT_EQ(Next(), "kelvarin-003.png");
}

TEST_F(ScreenshotFolder, EachSavedTakesTheNextNumber) {
  EXPECT_EQ(Next(), "kelvarin-001.png");
  EXPECT_EQ(Next(), "kelvarin-002.png");
  std::ifstream saved(folder / "kelvarin-002.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "png");
}

// A link in the folder, even one that leads nowhere, is a taken name: the
// screenshot is never written where it leads.
TEST_F(ScreenshotFolder, ALinkIsATakenNameAndItsTargetStaysUnwritten) {
  const std::filesystem::path target = folder / "elsewhere";
  std::filesystem::create_symlink(target, folder / "kelvarin-001.png");
  Touch("kelvarin-002.png");
  std::filesystem::create_symlink(folder / "kelvarin-002.png", folder / "kelvarin-003.png");
  EXPECT_EQ(Next(), "kelvarin-004.png");
  // exists() follows links, so this looks for the target and not the link 001 itself.
  EXPECT_FALSE(std::filesystem::exists(target));
  std::ifstream kept(folder / "kelvarin-002.png");
  // Still "x": a save written through link 003 would have left "png" here.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "x");
}

TEST_F(ScreenshotFolder, OtherFilesDoNotCount) {
  Touch("kelvarin-1.png");
  Touch("KELVARIN.SCR");
  EXPECT_EQ(Next(), "kelvarin-001.png");
}

}  // namespace
}  // namespace kelvarin
