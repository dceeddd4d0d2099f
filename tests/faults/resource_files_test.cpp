// Truncated and corrupt picture and font files. Fault: one of the five
// resource files is empty, cut in half, wrong in its first byte, random
// bytes of its size or of 70000 bytes, a folder, or for the fonts a size
// that is not a whole number of slots, a bad signature or a font type the
// renderer has no rule for; or a font goes after start-up, before the
// directions and the exit screen read it again. Expected: the game starts,
// shows the directions, plays the first level to its end with a pipe laid,
// shows the score board, asks to play again and ends with code 0 through
// the exit screen. Where a font that did not load is drawn with, the
// renderer meets a font type it has no rule for and ends the program with
// "CASE ELSE expected" and code 1, as the game was written to: the test
// names the screen where that happens. Never a signal, never a hang.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "played_game.h"
#include "support/harness_client.h"

namespace kelvarin::testing {
namespace {

namespace fs = std::filesystem;

// Where the program ends: the screen at which it stopped, or End for the
// E at the exit screen.
enum class Stage { Title, Directions, Level, ExitScreen, End };

constexpr const char* StageNames[] = {"the title", "the directions", "the level", "the exit screen",
                                      "the end"};

std::ostream& operator<<(std::ostream& out, Stage stage) {
  return out << StageNames[static_cast<int>(stage)];
}

// A change of a file's bytes; the empty optional for none.
using Corruption = std::function<std::string(std::string)>;

std::string Empty(const std::string&) { return ""; }
std::string Half(const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }
std::string FirstByteWrong(std::string bytes) {
  bytes[0] = static_cast<char>(bytes[0] ^ 0xFF);
  return bytes;
}
std::string Random(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}
std::string RandomOfItsSize(const std::string& bytes) { return Random(bytes.size(), 1990); }
std::string RandomAndLarge(const std::string&) { return Random(70000, 1991); }
std::string OneByteMore(const std::string& bytes) { return bytes + 'x'; }
std::string OneByteLess(const std::string& bytes) { return bytes.substr(0, bytes.size() - 1); }
// The header slot's word w, little-endian.
Corruption Word(int w, int value) {
  return [w, value](std::string bytes) {
    bytes[2 * w] = static_cast<char>(value & 0xFF);
    bytes[2 * w + 1] = static_cast<char>(value >> 8);
    return bytes;
  };
}

// Changed bytes are there from the start; a file goes, or becomes a
// folder, once start-up has read it.
enum class Kind { Bytes, FolderAfterStartUp, DeletedAfterStartUp };

struct ResourceFault {
  const char* name;
  const char* file;
  Kind kind;
  Corruption corruption;  // for Kind::Bytes
  Stage ends;
};

void PrintTo(const ResourceFault& fault, std::ostream* out) { *out << fault.name; }

std::string BuiltFile(const std::string& name) {
  std::ifstream in(fs::path(KELVARIN_GAME_DIR) / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void TakeAway(const ResourceFault& fault, const fs::path& folder) {
  const fs::path path = folder / fault.file;
  fs::remove(path);
  if (fault.kind == Kind::FolderAfterStartUp) fs::create_directory(path);
}

// The game's standard error goes to a file: the game takes the test's
// standard error as it is at the moment the client starts it.
class ErrorOutput {
 public:
  ErrorOutput() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    dup2(fileno(file_), STDERR_FILENO);
  }
  ~ErrorOutput() {
    Restore();
    std::fclose(file_);
  }
  ErrorOutput(const ErrorOutput&) = delete;
  ErrorOutput& operator=(const ErrorOutput&) = delete;

  void Restore() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  std::string Text() const {
    std::string text;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) text.push_back(static_cast<char>(c));
    return text;
  }

 private:
  std::FILE* file_;
  int saved_;
};

bool Ended(HarnessClient& game) { return game.ExitCode() >= 0; }

// All seven pages, each turned once it waits for its key.
void ReadDirections(HarnessClient& game) {
  game.Send("key d");
  for (int page = 0; page < 7 && !Ended(game); ++page) {
    game.Run(500);
    game.Send("key x");
  }
  EXPECT_TRUE(RunUntil(
                  game, [&] { return PixelAt(game, 67, 26) != 1; }, 3000) ||
              Ended(game))
      << "the play screen is back";
}

// Plays the game through its screens; where it ended.
Stage PlayThrough(HarnessClient& game) {
  StartLevel(game);
  if (Ended(game)) return Stage::Title;
  ReadDirections(game);
  if (Ended(game)) return Stage::Directions;
  LayDryPipe(game);
  EXPECT_TRUE(RunUntil(
      game, [&] { return LevelOverShown(game); }, 60000))
      << "the level ends";
  EXPECT_TRUE(RunUntil(
      game, [&] { return ScoreboardShown(game); }, 30000))
      << "the score board";
  game.Run(100);  // the board throws away the input before it, then waits
  game.Send("key x");
  EXPECT_TRUE(RunUntil(
      game, [&] { return PlayAgainAsked(game); }, 5000))
      << "play again?";
  if (Ended(game)) return Stage::Level;
  game.Send("key n");
  EXPECT_TRUE(RunUntil(
      game, [&] { return ExitScreenShown(game) || Ended(game); }, 5000));
  if (Ended(game)) return Stage::ExitScreen;
  game.Send("key E");
  game.Finish();
  return Stage::End;
}

class ResourceFileTest : public ::testing::TestWithParam<ResourceFault> {};

TEST_P(ResourceFileTest, GamePlaysToItsExitOrEndsCleanlyWhereTheFontIsMissed) {
  const ResourceFault& fault = GetParam();
  HarnessOptions options;
  if (fault.kind == Kind::Bytes)
    options.files.emplace_back(fault.file, fault.corruption(BuiltFile(fault.file)));
  ErrorOutput errors;
  HarnessClient game(options);
  errors.Restore();
  // The level-start prompt comes after start-up has read every file.
  if (fault.kind != Kind::Bytes) {
    game.Run(4000);
    TakeAway(fault, game.Folder());
  }
  const Stage ended = PlayThrough(game);

  EXPECT_EQ(ended, fault.ends);
  const int code = game.ExitCode();
  if (fault.ends == Stage::End) {
    EXPECT_EQ(code, 0);
    EXPECT_EQ(errors.Text(), "");
  } else {
    EXPECT_EQ(code, 1) << "a clean end, not a signal";
    EXPECT_EQ(errors.Text(), "CASE ELSE expected\n");
  }
}

const char* const OV0 = "KELVARIN.OV0";
const char* const OV1 = "KELVARIN.OV1";
const char* const JFT = "KELVARIN.JFT";
const char* const JFT1 = "KELVARI1.JFT";
const char* const JFT2 = "KELVARI2.JFT";

const ResourceFault Faults[] = {
    {"SheetEmpty", OV0, Kind::Bytes, Empty, Stage::End},
    {"SheetCutInHalf", OV0, Kind::Bytes, Half, Stage::End},
    {"SheetFirstByteWrong", OV0, Kind::Bytes, FirstByteWrong, Stage::End},
    {"SheetRandom", OV0, Kind::Bytes, RandomOfItsSize, Stage::End},
    {"SheetRandomAndLarge", OV0, Kind::Bytes, RandomAndLarge, Stage::End},
    {"SheetDeletedAfterStartUp", OV0, Kind::DeletedAfterStartUp, nullptr, Stage::End},
    {"TitleEmpty", OV1, Kind::Bytes, Empty, Stage::End},
    {"TitleCutInHalf", OV1, Kind::Bytes, Half, Stage::End},
    {"TitleFirstByteWrong", OV1, Kind::Bytes, FirstByteWrong, Stage::End},
    {"TitleRandom", OV1, Kind::Bytes, RandomOfItsSize, Stage::End},
    {"TitleRandomAndLarge", OV1, Kind::Bytes, RandomAndLarge, Stage::End},
    {"TitleDeletedAfterStartUp", OV1, Kind::DeletedAfterStartUp, nullptr, Stage::End},
    {"TitleFontEmpty", JFT, Kind::Bytes, Empty, Stage::Title},
    {"TitleFontCutInHalf", JFT, Kind::Bytes, Half, Stage::End},
    {"TitleFontFirstByteWrong", JFT, Kind::Bytes, FirstByteWrong, Stage::End},
    {"TitleFontRandom", JFT, Kind::Bytes, RandomOfItsSize, Stage::Title},
    {"TitleFontRandomAndLarge", JFT, Kind::Bytes, RandomAndLarge, Stage::Title},
    {"TitleFontOneByteMore", JFT, Kind::Bytes, OneByteMore, Stage::End},
    {"TitleFontOneByteLess", JFT, Kind::Bytes, OneByteLess, Stage::End},
    {"TitleFontBadSignature", JFT, Kind::Bytes, Word(2, 256), Stage::Title},
    {"TitleFontUnknownType", JFT, Kind::Bytes, Word(7, 0), Stage::Title},
    {"TitleFontAFolderAfterStartUp", JFT, Kind::FolderAfterStartUp, nullptr, Stage::End},
    {"TitleFontDeletedAfterStartUp", JFT, Kind::DeletedAfterStartUp, nullptr, Stage::End},
    {"TextFontEmpty", JFT1, Kind::Bytes, Empty, Stage::End},
    {"TextFontCutInHalf", JFT1, Kind::Bytes, Half, Stage::End},
    {"TextFontFirstByteWrong", JFT1, Kind::Bytes, FirstByteWrong, Stage::End},
    {"TextFontRandom", JFT1, Kind::Bytes, RandomOfItsSize, Stage::End},
    {"TextFontRandomAndLarge", JFT1, Kind::Bytes, RandomAndLarge, Stage::Title},
    {"TextFontOneByteMore", JFT1, Kind::Bytes, OneByteMore, Stage::End},
    {"TextFontOneByteLess", JFT1, Kind::Bytes, OneByteLess, Stage::End},
    {"TextFontBadSignature", JFT1, Kind::Bytes, Word(2, 256), Stage::End},
    {"TextFontUnknownType", JFT1, Kind::Bytes, Word(7, 0), Stage::Title},
    {"TextFontAFolderAfterStartUp", JFT1, Kind::FolderAfterStartUp, nullptr, Stage::Directions},
    {"TextFontDeletedAfterStartUp", JFT1, Kind::DeletedAfterStartUp, nullptr, Stage::Directions},
    {"ThirdFontEmpty", JFT2, Kind::Bytes, Empty, Stage::ExitScreen},
    {"ThirdFontCutInHalf", JFT2, Kind::Bytes, Half, Stage::End},
    {"ThirdFontFirstByteWrong", JFT2, Kind::Bytes, FirstByteWrong, Stage::End},
    {"ThirdFontRandom", JFT2, Kind::Bytes, RandomOfItsSize, Stage::ExitScreen},
    {"ThirdFontRandomAndLarge", JFT2, Kind::Bytes, RandomAndLarge, Stage::ExitScreen},
    {"ThirdFontOneByteMore", JFT2, Kind::Bytes, OneByteMore, Stage::End},
    {"ThirdFontOneByteLess", JFT2, Kind::Bytes, OneByteLess, Stage::End},
    {"ThirdFontBadSignature", JFT2, Kind::Bytes, Word(2, 256), Stage::End},
    {"ThirdFontUnknownType", JFT2, Kind::Bytes, Word(7, 0), Stage::ExitScreen},
    {"ThirdFontAFolderAfterStartUp", JFT2, Kind::FolderAfterStartUp, nullptr, Stage::ExitScreen},
    {"ThirdFontDeletedAfterStartUp", JFT2, Kind::DeletedAfterStartUp, nullptr, Stage::ExitScreen},
};

INSTANTIATE_TEST_SUITE_P(Faults, ResourceFileTest, ::testing::ValuesIn(Faults),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace kelvarin::testing
