// How `kelvarin --verify` answers: a recording as it was made verifies with
// one line on standard output; one whose input or notes were changed, or
// that was cut short or damaged, does not (exit 1), and the message says
// which note or line and the moment the replay reached; a file that is no
// recording is refused (exit 2). A replay with other resource files, or from
// another score table, says which on standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "program_run.h"

namespace kelvarin::testing {
namespace {

namespace fs = std::filesystem;

// The short whole game the cases change: a few levels, lost, with initials.
const fs::path Golden = fs::path(KELVARIN_RECORDINGS) / "bot-first-levels.rec";

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The value of name in the recording's `# end state` note.
std::string EndValue(const std::string& recording, const std::string& name) {
  const std::smatch found = [&] {
    std::smatch match;
    std::regex_search(recording, match, std::regex("# end state .*\\b" + name + "=(\\d+)"));
    return match;
  }();
  return found.empty() ? "" : found[1].str();
}

class VerifyTest : public ::testing::Test {
 protected:
  // Verifies text, written as a file of its own, from the game's folder.
  ProgramRun Verify(const std::string& text, std::vector<std::string> more = {}) {
    const fs::path file = scratch_.Path() / "game.rec";
    std::ofstream(file, std::ios::binary) << text;
    std::vector<std::string> args = {"--verify", file.string()};
    args.insert(args.end(), more.begin(), more.end());
    return RunProgram(KELVARIN_HEADLESS_BINARY, args, KELVARIN_GAME_DIR, {}, "", scratch_.Path());
  }

  TempFolder scratch_;
  const std::string golden_ = FileBytes(Golden);
};

TEST_F(VerifyTest, ARecordingAsItWasMadeVerifiesInOneLine) {
  const ProgramRun run = Verify(golden_);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::regex line(
      "verified: level (\\d+), score (\\d+), (\\d+\\.\\d) minutes of play, made with "
      "(\\d+\\.\\d+\\.\\d+) \\(([^()]+)\\)\n");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(run.out, match, line)) << run.out;
  EXPECT_EQ(match[1].str(), EndValue(golden_, "level"));
  EXPECT_EQ(match[2].str(), EndValue(golden_, "score"));
  EXPECT_NE(golden_.find("# Kelvarin " + match[4].str() + " (build " + match[5].str() + ")"),
            std::string::npos)
      << "the version and build its header names";
}

TEST_F(VerifyTest, AChangedRecordingFailsAtTheNoteOrLineThatDiffersAndSaysWhen) {
  const std::vector<std::string> lines = LinesOf(golden_);
  const auto LineOf = [&](const std::string& start, int nth) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].starts_with(start) && nth-- == 0) return i;
    ADD_FAILURE() << "no " << start;
    return std::size_t{0};
  };
  const auto Changed = [&](std::size_t at, const std::string& line) {
    std::vector<std::string> changed = lines;
    changed[at] = line;
    return Joined(changed);
  };
  const std::size_t pagesNote = LineOf("# end pages ", 0);
  std::string pages = lines[pagesNote];
  pages.back() = pages.back() == '0' ? '1' : '0';
  struct Case {
    const char* what;
    std::string text;
    std::string said;  // in the message, with the moment the replay reached
  };
  const Case cases[] = {
      {"a press of the play turned into the pause key", Changed(LineOf("press left", 40), "key p"),
       ": `# end state` differs"},
      {"one note changed", Changed(pagesNote, pages),
       ": line " + std::to_string(pagesNote + 1) + ": `# end pages` differs"},
      {"cut short at a line's end",
       Joined(std::vector<std::string>(lines.begin(), lines.begin() + lines.size() / 2)),
       ": line " + std::to_string(lines.size() / 2) +
           ", its end: the recording has no `# end exit`"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Verify(c.text);
    EXPECT_EQ(run.code, 1) << c.what << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << "\n" << run.err;
    EXPECT_NE(run.err.find(" s of virtual time ("), std::string::npos) << c.what << "\n" << run.err;
  }

  // A line cut in the middle is no command: the recording is damaged there.
  const std::string cut = golden_.substr(0, golden_.find("\nrun ", golden_.size() / 2) + 3);
  const ProgramRun damaged = Verify(cut);
  EXPECT_EQ(damaged.code, 1) << damaged.err;
  EXPECT_NE(damaged.err.find(": line " + std::to_string(LinesOf(cut).size()) + ": "),
            std::string::npos)
      << damaged.err;
  EXPECT_NE(damaged.err.find("damaged"), std::string::npos) << damaged.err;
}

TEST_F(VerifyTest, AFileThatIsNoRecordingIsRefused) {
  const std::string script = FileBytes(fs::path(KELVARIN_RECORDINGS) / "screens.script");
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"a harness script", script},
      {"an empty file", ""},
      {"bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"the header further down", "run 10\n" + golden_},
      {"one line of a megabyte", std::string(1 << 20, '#')},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Verify(c.text);
    EXPECT_EQ(run.code, 2) << c.what;
    EXPECT_EQ(run.out, "") << c.what;
    EXPECT_NE(run.err.find("is no recording"), std::string::npos) << c.what << "\n" << run.err;
  }
  const ProgramRun missing = RunProgram(KELVARIN_HEADLESS_BINARY, {"--verify", "no-such.rec"},
                                        scratch_.Path(), {}, "", scratch_.Path());
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("cannot read the recording no-such.rec"), std::string::npos)
      << missing.err;
}

TEST_F(VerifyTest, OtherFilesAreNamedOnStandardErrorAndThePlayersTableIsLeftAlone) {
  // A title picture with one byte changed, beside the game's other files.
  const fs::path game = scratch_.Path() / "game";
  fs::create_directories(game);
  for (const char* name :
       {"kelvarin", "KELVARIN.OV0", "KELVARIN.OV1", "KELVARIN.JFT", "KELVARI1.JFT", "KELVARI2.JFT"})
    fs::copy_file(fs::path(KELVARIN_GAME_DIR) / name, game / name);
  std::string title = FileBytes(game / "KELVARIN.OV1");
  title.back() = static_cast<char>(title.back() ^ 1);
  std::ofstream(game / "KELVARIN.OV1", std::ios::binary) << title;
  // A score table of the player's beside the game, which the replay must not
  // touch, and the same table named as the one to start from.
  const std::string table(10 * 20, 'x');
  std::ofstream(game / "KELVARIN.SCR", std::ios::binary) << table;
  const fs::path file = scratch_.Path() / "game.rec";
  std::ofstream(file, std::ios::binary) << golden_;

  const ProgramRun run =
      RunProgram(game / "kelvarin", {"--verify", file.string()}, game, {}, "", scratch_.Path());
  EXPECT_NE(run.err.find("files other than the recorded game's: KELVARIN.OV1"), std::string::npos)
      << run.err;
  EXPECT_EQ(FileBytes(game / "KELVARIN.SCR"), table);

  // Replayed through the harness, it says the same and plays on to its end.
  const ProgramRun replayed = RunProgram(
      game / "kelvarin", {"--headless", "--script", file.string()}, game, {}, "", scratch_.Path());
  EXPECT_EQ(replayed.code, 0) << replayed.err;
  EXPECT_NE(replayed.err.find("files other than the recorded game's: KELVARIN.OV1"),
            std::string::npos)
      << replayed.err;
  EXPECT_NE(replayed.out.find("exit 0"), std::string::npos);

  std::ofstream(game / "KELVARIN.SCR", std::ios::binary) << table;
  const ProgramRun fromTable =
      RunProgram(game / "kelvarin", {"--verify", file.string(), "--scores", "KELVARIN.SCR"}, game,
                 {}, "", scratch_.Path());
  EXPECT_NE(fromTable.err.find("KELVARIN.OV1 KELVARIN.SCR"), std::string::npos) << fromTable.err;
  EXPECT_EQ(FileBytes(game / "KELVARIN.SCR"), table);
}

}  // namespace
}  // namespace kelvarin::testing
