// The window's settings file: what it reads, what it refuses (the whole
// file is then ignored, with a line on standard error), and that what it
// writes reads back the same.
#include "program/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "program_run.h"

namespace kelvarin {
namespace {

namespace fs = std::filesystem;

// The coordinates count only when both windows are placed, so two unplaced ones are equal whatever
// x and y hold.
bool operator==(const WindowStart& a, const WindowStart& b) {
  return a.fullscreen == b.fullscreen && a.width == b.width && a.height == b.height &&
         a.placed == b.placed && (!a.placed || (a.x == b.x && a.y == b.y));
}

struct Readable {
  // Becomes the end of the test's name through the generator below, so it must be unique in its
  // table and hold only letters, digits or underscores.
  const char* name;
  const char* text;
  Settings expected;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as the
// struct. A failure then shows the case's name.
void PrintTo(const Readable& c, std::ostream* out) { *out << c.name; }

// The section header may be left out, and switches are taken as digits or words. The cases that
// expect Settings{} also pin the defaults: sharp scale, not fullscreen, pausing when away. Width
// and height without x and y leave the window unplaced.
const Readable ReadableFiles[] = {
    {"Empty", "", Settings{}},
    {"Everything",
     "# a comment\n[window]\nfullscreen=1\nwidth=900\nheight=700\nx=-20\ny=40\nscale=integer\n",
     Settings{{true, 900, 700, true, -20, 40}, WindowScale::Integer}},
    {"BlanksAndCrLf", "\r\n  width = 800 \r\nheight=600\r\n\r\n",
     Settings{{false, 800, 600, false, 0, 0}}},
    {"SharpScale", "scale=sharp\nfullscreen=0\n", Settings{}},
    {"RunOnWhenAway", "pause_when_away=false\n", Settings{{}, WindowScale::Sharp, false}},
    {"PauseWhenAway", "pause_when_away=1\n", Settings{}},
};

class ReadableSettingsTest : public ::testing::TestWithParam<Readable> {};

TEST_P(ReadableSettingsTest, AreRead) {
  std::string problem;
  const std::optional<Settings> settings = ParseSettings(GetParam().text, problem);
  // Stops here on a refusal, as the lines below dereference the optional.
  ASSERT_TRUE(settings) << problem;
  // Compared inside EXPECT_TRUE because the operator above is in an unnamed namespace, where the
  // lookup made from EXPECT_EQ's templates would not find it.
  EXPECT_TRUE(settings->window == GetParam().expected.window);
  EXPECT_EQ(settings->scale, GetParam().expected.scale);
  EXPECT_EQ(settings->pauseWhenAway, GetParam().expected.pauseWhenAway);
}

INSTANTIATE_TEST_SUITE_P(Files, ReadableSettingsTest, ::testing::ValuesIn(ReadableFiles),
                         [](const auto& c) { return std::string(c.param.name); });

struct Garbled {
  const char* name;
  const char* text;
};

void PrintTo(const Garbled& c, std::ostream* out) { *out << c.name; }

// Size and place each come in pairs, so one half alone is refused. Where a number is the fault,
// the other line of the pair is valid, which leaves a single cause for the refusal.
const Garbled GarbledFiles[] = {
    {"NotANumber", "width=banana\nheight=600\n"},
    {"TooSmall", "width=10\nheight=600\n"},
    {"TooLarge", "width=800\nheight=99999\n"},
    {"TrailingCharacters", "width=800px\nheight=600\n"},
    {"FullscreenTwo", "fullscreen=2\n"},
    {"UnknownScale", "scale=blurry\n"},
    {"PauseWhenAwayMaybe", "pause_when_away=maybe\n"},
    {"UnknownKey", "colour=red\n"},
    {"NoEquals", "fullscreen\n"},
    {"WidthWithoutHeight", "width=800\n"},
    {"PlaceWithOneCoordinate", "x=10\n"},
    {"Binary", "\x01\x02\xff\xfe=\x80\n"},
};

class GarbledSettingsTest : public ::testing::TestWithParam<Garbled> {};

TEST_P(GarbledSettingsTest, AreRefusedWithTheProblem) {
  std::string problem;
  EXPECT_FALSE(ParseSettings(GetParam().text, problem));
  EXPECT_FALSE(problem.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, GarbledSettingsTest, ::testing::ValuesIn(GarbledFiles),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(Settings, WhatIsWrittenReadsBackTheSame) {
  // The second value differs from the defaults in every field and has a negative y, so a field
  // lost in writing would show up as a default on reading.
  for (const Settings& settings :
       {Settings{}, Settings{{true, 1024, 768, true, 5, -7}, WindowScale::Integer, false},
        Settings{{false, 640, 480, false, 0, 0}, WindowScale::Sharp}}) {
    std::string problem;
    const std::optional<Settings> read = ParseSettings(SettingsText(settings), problem);
    ASSERT_TRUE(read) << problem;
    EXPECT_TRUE(read->window == settings.window);
    EXPECT_EQ(read->scale, settings.scale);
    EXPECT_EQ(read->pauseWhenAway, settings.pauseWhenAway);
  }
}

TEST(Settings, TheFileFollowsTheBaseDirectoryRules) {
  EXPECT_EQ(SettingsPath("/c", "/h"), "/c/kelvarin/kelvarin.ini");
  EXPECT_EQ(SettingsPath("", "/h"), "/h/.config/kelvarin/kelvarin.ini");
  EXPECT_EQ(SettingsPath("relative", "/h"), "/h/.config/kelvarin/kelvarin.ini")
      << "a relative path is ignored";
  // With neither an absolute config folder nor an absolute home there is no place for the file,
  // and the path is empty.
  EXPECT_EQ(SettingsPath("", ""), "");
  EXPECT_EQ(SettingsPath("", "relative"), "");
}

// Loading and saving on disk: a missing, garbled or oversized file gives
// the defaults and says so; a save makes the folders and writes the file
// whole.
TEST(Settings, MissingGarbledAndOversizedFilesGiveTheDefaultsWithALine) {
  testing::TempFolder scratch;
  const fs::path path = scratch.Path() / "config/kelvarin/kelvarin.ini";
  // The empty string stands for no file at all and must come first: its save makes the folders
  // that the later cases write into, since an ofstream creates none.
  for (const std::string& content :
       {std::string(), std::string("width=banana\n"), std::string(5000, '#')}) {
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // it is loaded. Opening it also empties the file left by the case before.
    if (!content.empty()) std::ofstream(path, std::ios::binary) << content;
    ::testing::internal::CaptureStderr();
    const Settings settings = LoadSettings(path.string());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(settings.window == WindowStart{});
    // For the 5000 hash marks this is the telling check: read as a comment, they would give the
    // default window too.
    EXPECT_NE(said.find(path.string()), std::string::npos) << said;
    if (content.empty()) {
      SaveSettings(path.string(), Settings{{true, 800, 600, false, 0, 0}, WindowScale::Integer});
      EXPECT_TRUE(LoadSettings(path.string()).window.fullscreen);
    }
  }
}

}  // namespace
}  // namespace kelvarin
