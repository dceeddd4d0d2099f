// The command line: the headless options and their values, --script and
// --help, and the usage message for anything else.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/headless/headless_options.h"

namespace kelvarin {
namespace {

namespace fs = std::filesystem;

// One row of the clock table. For a refused text the micros field is not compared, so those rows
// just carry 0.
struct ClockCase {
  const char* text;
  bool valid;
  // Microseconds since midnight: 08:05:09 is 8 * 3600 + 5 * 60 + 9 = 29109 seconds, so
  // 29109000000.
  std::int64_t micros;
};
// Names the case in the test list.
void PrintTo(const ClockCase& c, std::ostream* out) { *out << c.text; }

class ClockOptionTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockOptionTest, Parses) {
  const ClockCase& c = GetParam();
  // No time of day gives -1, so finding it afterwards shows that a refused text left the output
  // alone. A start of 0 could not be told from a parsed 00:00:00.
  std::int64_t micros = -1;
  EXPECT_EQ(ParseClockOption(c.text, micros), c.valid);
  EXPECT_EQ(micros, c.valid ? c.micros : -1);
}

// The accepted rows include both ends of the day. The refused ones go one past a field's range
// (24, 60), leave out or add a part, shorten a field, or use the wrong separator or letters.
INSTANTIATE_TEST_SUITE_P(
    Texts, ClockOptionTest,
    ::testing::Values(ClockCase{"12:00:00", true, 43200000000}, ClockCase{"00:00:00", true, 0},
                      ClockCase{"23:59:59", true, 86399000000},
                      ClockCase{"08:05:09", true, 29109000000}, ClockCase{"24:00:00", false, 0},
                      ClockCase{"12:60:00", false, 0}, ClockCase{"12:00:60", false, 0},
                      ClockCase{"12:00", false, 0}, ClockCase{"12:00:00.5", false, 0},
                      ClockCase{"1:00:00", false, 0}, ClockCase{"12-00-00", false, 0},
                      ClockCase{"ab:cd:ef", false, 0}, ClockCase{"-1:00:00", false, 0},
                      ClockCase{"", false, 0}));

struct DateCase {
  const char* text;
  bool valid;
  // In the order of the text: month, day, year. Left empty in the refused rows, where it is not
  // read.
  CalendarDate date;
};
// Names the case in the test list.
void PrintTo(const DateCase& c, std::ostream* out) { *out << c.text; }

class DateOptionTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateOptionTest, Parses) {
  const DateCase& c = GetParam();
  // Month 0 and day 0 make no date, so the zeros must still be there after a refusal.
  CalendarDate date{0, 0, 0};
  EXPECT_EQ(ParseDateOption(c.text, date), c.valid);
  const CalendarDate expected = c.valid ? c.date : CalendarDate{0, 0, 0};
  EXPECT_EQ(date.month, expected.month);
  EXPECT_EQ(date.day, expected.day);
  EXPECT_EQ(date.year, expected.year);
}

// February 29 tries each leap year rule: 1996 divides by 4 and has it, 1900 divides by 100 but not
// by 400 and has not, 2000 divides by 400 and has it.
INSTANTIATE_TEST_SUITE_P(
    Texts, DateOptionTest,
    ::testing::Values(DateCase{"01-01-2000", true, {1, 1, 2000}},
                      DateCase{"12-31-1999", true, {12, 31, 1999}},
                      DateCase{"02-29-2000", true, {2, 29, 2000}},
                      DateCase{"02-29-1996", true, {2, 29, 1996}},
                      DateCase{"02-29-1900", false, {}}, DateCase{"02-29-2001", false, {}},
                      DateCase{"04-31-2000", false, {}}, DateCase{"13-01-2000", false, {}},
                      DateCase{"00-10-2000", false, {}}, DateCase{"01-00-2000", false, {}},
                      DateCase{"1-1-2000", false, {}}, DateCase{"01/01/2000", false, {}},
                      DateCase{"01-01-00", false, {}}, DateCase{"2000-01-01", false, {}}));

// The program run to its end in a fresh folder: its exit code and what it
// wrote.
struct ProgramRun {
  int code = -1;
  std::string out;
  std::string err;
};

// Makes one shell word of any text. A single quote inside closes the quoting, is added escaped,
// and opens it again: it's becomes 'it'\''s'. An empty text becomes '', so an empty argument still
// reaches the program.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp puts the real name over the X's in place, so the pattern must be a writable string,
    // and it names the new folder afterwards.
    std::string pattern = (fs::path(::testing::TempDir()) / "kelvarin-cli-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { fs::remove_all(folder); }

  // Replaces what the file held. The stream is a temporary, so the bytes are flushed and the file
  // closed before the function returns.
  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(folder / name, std::ios::binary) << content;
  }

  // Runs kelvarin with args in the folder, its standard input from the
  // file stdin (empty unless written); the program has no resource files
  // beside it, so the folder's are the only ones.
  ProgramRun Run(const std::vector<std::string>& args) const {
    // The change of folder comes first, so relative names in the arguments and the three
    // redirections below all lie in the test's folder.
    std::string command = "cd " + Quoted(folder.string()) + " && " + Quoted(KELVARIN_BARE_BINARY);
    for (const std::string& arg : args) command += " " + Quoted(arg);
    command += " <stdin >stdout 2>stderr";
    // The shell opens this file before it starts the program, so it must exist by now.
    Write("stdin", "");
    // system returns a wait status, from which the exit code has to be unpacked. When the shell
    // did not exit normally or could not be started, the code is -1, which no program can exit
    // with.
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Contents(folder / "stdout"),
            Contents(folder / "stderr")};
  }

  fs::path folder;
};

TEST_F(CommandLineTest, HelpShowsTheUsageTheOptionsAndTheKeys) {
  const ProgramRun run = Run({"--help"});
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.out.find("usage: kelvarin"), std::string::npos) << run.out;
  // The spaces around P and Q make the search find the keys standing alone, not the letters inside
  // a word.
  for (const char* item : {"--headless", "--windowed", "--scale integer", "--scores FILE", "F12",
                           "Alt+Enter", "space bar", "  P  ", "  Q  "})
    EXPECT_NE(run.out.find(item), std::string::npos) << item;
}

// CommandLineTest already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BadCommandLineTest : public CommandLineTest,
                           public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(BadCommandLineTest, ExitsWithTheUsage) {
  const ProgramRun run = Run(GetParam());
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("usage: kelvarin"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

// The file stdin exists in every run, since Run writes it, so a row naming it is not refused for a
// missing file: --script stdin fails for want of --headless.
INSTANTIATE_TEST_SUITE_P(
    Options, BadCommandLineTest,
    ::testing::Values(std::vector<std::string>{"--bogus"}, std::vector<std::string>{"headless"},
                      std::vector<std::string>{"--headless", "--clock"},
                      std::vector<std::string>{"--headless", "--clock", "25:00:00"},
                      std::vector<std::string>{"--headless", "--clock", "noon"},
                      std::vector<std::string>{"--headless", "--date", "02-30-2001"},
                      std::vector<std::string>{"--headless", "--date"},
                      std::vector<std::string>{"--headless", "--script"},
                      std::vector<std::string>{"--headless", "--script", "no_such_script"},
                      std::vector<std::string>{"--clock", "12:00:00"},
                      std::vector<std::string>{"--script", "stdin"},
                      std::vector<std::string>{"--headless", "--fullscreen"},
                      std::vector<std::string>{"--headless", "--windowed"},
                      std::vector<std::string>{"--headless", "--scale", "integer"},
                      std::vector<std::string>{"--fullscreen", "--windowed"},
                      std::vector<std::string>{"--scale"},
                      std::vector<std::string>{"--scale", "blurry"},
                      std::vector<std::string>{"--scores"},
                      std::vector<std::string>{"--scores", ""},
                      std::vector<std::string>{"--record"}, std::vector<std::string>{"--replay"},
                      std::vector<std::string>{"--headless", "--record", "no_such_folder/game.rec"},
                      std::vector<std::string>{"--headless", "--replay", "stdin"},
                      std::vector<std::string>{"--replay", "stdin", "--record", "game.rec"},
                      std::vector<std::string>{"--replay", "no_such_recording"},
                      // A folder, where a file is named.
                      std::vector<std::string>{"--headless", "--script", "."},
                      std::vector<std::string>{"--replay", "."},
                      std::vector<std::string>{"--headless", "--scores", "."},
                      std::vector<std::string>{"--headless", "--record", "."},
                      std::vector<std::string>{"--scores", ".", "--record", "game.rec"},
                      // A device, where a recording to play is named.
                      std::vector<std::string>{"--replay", "/dev/zero"}));

// A recording onto the script it records would empty the script before a
// line of it is read: refused, by whatever name the script is given.
TEST_F(CommandLineTest, ARecordingOntoItsOwnScriptIsRefusedAndTheScriptKept) {
  Write("commands", "shown\n");
  // The link's target is relative to the folder the link lies in, so it leads to the script.
  fs::create_symlink("commands", folder / "again");
  // The same name, another spelling of it and a link: comparing the texts of the two arguments
  // would catch only the first.
  for (const char* record : {"commands", "./commands", "again"}) {
    const ProgramRun run = Run({"--headless", "--script", "commands", "--record", record});
    EXPECT_EQ(run.code, 2) << record;
    EXPECT_NE(run.err.find("--record would write over the script"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    // The exit code alone would not show whether the script had been emptied before the refusal.
    EXPECT_EQ(Contents(folder / "commands"), "shown\n") << record;
  }
}

TEST_F(CommandLineTest, AFolderWhereAFileIsNamedIsRefusedSayingSo) {
  fs::create_directory(folder / "saved");
  for (const char* option : {"--script", "--scores", "--record"}) {
    const ProgramRun run = Run({"--headless", option, "saved"});
    EXPECT_EQ(run.code, 2) << option;
    // Exit code 2 also answers other bad command lines, so the message is what shows that the
    // folder was recognised, and for which option.
    EXPECT_NE(run.err.find(std::string(option) + " names a folder, not a file: saved"),
              std::string::npos)
        << run.err;
  }
}

TEST_F(CommandLineTest, ARecordingThatIsNoScriptIsRefusedBeforeTheWindowOpens) {
  Write("game.rec", "# Kelvarin\nrun 100\nkey Enter\njump 3\n");
  const ProgramRun run = Run({"--replay", "game.rec"});
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("game.rec, line 4: "), std::string::npos) << run.err;
}

TEST_F(CommandLineTest, ScriptGivesTheCommands) {
  // No resource files: the missing-files message waits for a key, which
  // the script gives, and the program ends.
  Write("commands", "# the message is up\nconsole seen.txt\n\nkey x\nrun 100\nshown\n");
  const ProgramRun run = Run({"--headless", "--script", "commands"});
  EXPECT_NE(run.code, 0);
  // The comment and the blank line get no answer. The exit line must repeat the code the process
  // really ended with, whatever nonzero value that is.
  EXPECT_EQ(run.out, "ok\nok\nok 1\nexit " + std::to_string(run.code) + "\n");
  EXPECT_NE(Contents(folder / "seen.txt").find("KELVARIN NEEDS FILES:"), std::string::npos);
}

TEST_F(CommandLineTest, TheEndOfTheScriptEndsTheProgramLikeQuit) {
  // One command and no quit: its answer is followed by the exit line, with code 0.
  Write("commands", "shown\n");
  const ProgramRun run =
      Run({"--headless", "--script", "commands", "--clock", "23:00:00", "--date", "02-29-2000"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "ok 0\nexit 0\n");
}

}  // namespace
}  // namespace kelvarin
