// The harness's commands, one line at a time, against a machine on the
// fake host: their replies, what they do to the machine, and the files
// they write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "hosts/common/replay_script.h"
#include "hosts/headless/harness_commands.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "support/fake_device.h"
#include "support/png_reader.h"

namespace kelvarin {
namespace {

// Noon in microseconds, 43,200,000,000. That is past the range of 32 bits, so the LL has to stay
// on the first factor.
constexpr std::int64_t Noon = 12LL * 3600 * 1000000;
// ReplyCase compares against this pointer, not against its text, so a case must name AnError
// itself. A literal "error" written in the table may be taken as an exact reply.
constexpr const char* AnError = "error";

// GoogleTest builds a new fixture for each test, so buffers, pages and the clock start afresh and
// no test sees what another one did to the machine.
class CommandTest : public ::testing::Test {
 protected:
  // A fixed start of day makes the clock's replies exact: with no time passed, `clock` says
  // 12:00:00.00.
  CommandTest() { session.clock.dayStart = Noon; }

  // An empty optional means that the line has no immediate reply, as with comments and `run`;
  // tests that care about this call Do instead of Reply.
  std::optional<std::string> Do(const std::string& line) {
    return ExecuteCommand(session, pc, line);
  }
  // A missing reply becomes a text that is neither "ok" nor starts with "error", so it fails a
  // comparison instead of being dereferenced.
  std::string Reply(const std::string& line) { return Do(line).value_or("(no reply)"); }
  std::string Path(const std::string& name) const {
    return (std::filesystem::path(::testing::TempDir()) / name).string();
  }
  // Read in binary so that line ends are compared as written. A file that cannot be opened gives
  // an empty string.
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // Declared before the machine, which is built on it and must be destroyed first.
  testing::FakeDevice fake;
  Machine pc{fake};
  HarnessSession session;
};

struct ReplyCase {
  const char* line;
  const char* reply;  // AnError: any "error ..." reply; nullptr: no reply
};
// Names the case in the test list.
void PrintTo(const ReplyCase& c, std::ostream* out) { *out << c.line; }

class CommandReplyTest : public CommandTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(CommandReplyTest, Replies) {
  const ReplyCase& c = GetParam();
  const std::optional<std::string> reply = Do(c.line);
  // The null test comes first, then the pointer test for AnError; what remains is an exact text.
  if (!c.reply) {
    EXPECT_FALSE(reply.has_value()) << *reply;
  } else if (c.reply == AnError) {
    ASSERT_TRUE(reply.has_value());
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(reply->rfind("error ", 0), 0u) << *reply;
  } else {
    // Comparing optionals makes a missing reply an ordinary failure.
    EXPECT_EQ(reply, std::optional<std::string>(c.reply));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandReplyTest,
    ::testing::Values(
        // Ignored lines, and `run`, whose reply comes later.
        ReplyCase{"", nullptr}, ReplyCase{"   ", nullptr}, ReplyCase{"# a note", nullptr},
        ReplyCase{"  # an indented note", nullptr}, ReplyCase{"run 10", nullptr},
        ReplyCase{"run 0", nullptr},
        // Answers from the machine as it starts.
        ReplyCase{"shown", "ok 0"}, ReplyCase{"mouse", "ok 320 175 0"}, ReplyCase{"tones", "ok"},
        ReplyCase{"clock", "ok 12:00:00.00"}, ReplyCase{"state", "error no game yet"},
        ReplyCase{"pixel 0 0", "ok 0"}, ReplyCase{"pixel 639 349 1", "ok 0"},
        ReplyCase{"move 10 20", "ok 10 20"}, ReplyCase{"move 9999 -5", "ok 639 0"},
        ReplyCase{"  move   1 2  ", "ok 1 2"}, ReplyCase{"press left", "ok"},
        ReplyCase{"press right", "ok"}, ReplyCase{"key q", "ok"}, ReplyCase{"key @", "ok"},
        ReplyCase{"key Enter", "ok"}, ReplyCase{"key F12", "ok"},
        ReplyCase{"text hello world", "ok"}, ReplyCase{"text  ", "ok"},
        // Unknown and malformed commands.
        ReplyCase{"bogus", AnError}, ReplyCase{"RUN 5", AnError}, ReplyCase{"shown 1", AnError},
        ReplyCase{"run", AnError}, ReplyCase{"run -5", AnError}, ReplyCase{"run 1.5", AnError},
        ReplyCase{"run 99999999999", AnError}, ReplyCase{"run 5 6", AnError},
        ReplyCase{"move 1", AnError}, ReplyCase{"move a b", AnError},
        ReplyCase{"move 1 2 3", AnError}, ReplyCase{"move 99999999999 0", AnError},
        ReplyCase{"move 0x10 5", AnError}, ReplyCase{"press", AnError},
        ReplyCase{"press middle", AnError}, ReplyCase{"pixel 640 0", AnError},
        ReplyCase{"pixel 0 350", AnError}, ReplyCase{"pixel -1 0", AnError},
        ReplyCase{"pixel 0 0 2", AnError}, ReplyCase{"pixel 0 0 -1", AnError},
        ReplyCase{"pixel 0", AnError}, ReplyCase{"pixel 0 0 0 0", AnError},
        ReplyCase{"key", AnError}, ReplyCase{"key Fx", AnError}, ReplyCase{"key a b", AnError},
        ReplyCase{"text", AnError}, ReplyCase{"text a\tb", AnError},
        ReplyCase{"text caf\xc3\xa9", AnError}, ReplyCase{"text a\x7f", AnError},
        ReplyCase{"dump", AnError}, ReplyCase{"dump f 2", AnError}, ReplyCase{"shot", AnError},
        ReplyCase{"shot a b", AnError}, ReplyCase{"console", AnError},
        ReplyCase{"quit now", AnError}));

TEST_F(CommandTest, KeysGoIntoTheKeyboardBuffer) {
  Reply("key q");
  Reply("key Up");
  Reply("text Hi 3");
  std::vector<std::pair<int, int>> keys;
  for (const Keystroke& key : pc.keyboard.keys) keys.emplace_back(key.character, key.scan);
  // Each pair is character, then scan code. Up has no character, so its first number is 0, and the
  // capital H carries the scan code of its key, 35.
  EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{
                      {'q', 16}, {0, 72}, {'H', 35}, {'i', 23}, {' ', 57}, {'3', 4}}));
}

TEST_F(CommandTest, RefusedTextDeliversNothing) {
  // The bad character comes last on purpose: a and b are acceptable, so the empty buffer proves
  // that the text is checked whole before its first key is delivered.
  EXPECT_EQ(Reply("text ab\x01").rfind("error", 0), 0u);
  EXPECT_TRUE(pc.keyboard.keys.empty());
}

// A recording must replay as it was played: the harness takes a text just
// when the replay reader does, character by character, and types the same.
// (A line end ends the line for both.)
TEST_F(CommandTest, TextTakesJustTheCharactersTheReplayTakes) {
  for (int c = 1; c < 256; ++c) {
    if (c == '\n' || c == '\r') continue;
    // The leading a puts an accepted character before the tested one, so a harness that typed part
    // of a refused text would show up in the comparison below.
    const std::string line = std::string("text a") + static_cast<char>(c);
    // One machine serves all the rounds, so the keys of the round before must go first.
    pc.keyboard.keys.clear();
    const bool harnessTakes = Reply(line) == "ok";
    std::istringstream script(line + "\n");
    ReplayReader replay(script);
    std::vector<std::pair<int, int>> replayed, typed;
    // Next shows the current input without passing it, so Take must come before the following
    // Next. The reader's error is looked at only once this loop has ended.
    for (const ScriptInput* input = replay.Next(); input; replay.Take(), input = replay.Next())
      replayed.emplace_back(input->input.key.character, input->input.key.scan);
    for (const Keystroke& key : pc.keyboard.keys) typed.emplace_back(key.character, key.scan);
    EXPECT_EQ(harnessTakes, replay.Error().empty()) << "character " << c;
    EXPECT_EQ(typed, replayed) << "character " << c;
  }
}

TEST_F(CommandTest, PressesAreCountedPerButton) {
  Reply("press left");
  Reply("press left");
  Reply("press right");
  EXPECT_EQ(pc.mouse.presses[LeftButton], 2);
  EXPECT_EQ(pc.mouse.presses[RightButton], 1);
}

TEST_F(CommandTest, MoveIsHeldInsideTheDriversLimits) {
  MouseReset(pc);
  // The limits go left, top, right, bottom: x stays within 40 to 49 and y within 50 to 137, both
  // ends included.
  SetMouseLimits(pc, 40, 50, 49, 137);
  EXPECT_EQ(Reply("move 0 0"), "ok 40 50");
  EXPECT_EQ(Reply("move 600 300"), "ok 49 137");
  EXPECT_EQ(Reply("move 45 100"), "ok 45 100");
  EXPECT_EQ(Reply("mouse"), "ok 45 100 0");
  ShowMouse(pc);
  EXPECT_EQ(Reply("mouse"), "ok 45 100 1");
}

TEST_F(CommandTest, PixelAndShownReadTheChosenPage) {
  // Pages are stored row by row, so this is x 3, y 4, and the command takes x first.
  pc.surface.pages[1][4 * ScreenWidth + 3] = 7;
  pc.surface.pages[0][349 * ScreenWidth + 639] = 15;
  EXPECT_EQ(Reply("pixel 3 4 1"), "ok 7");
  // With no page given, page 0 is read, where this pixel is still 0.
  EXPECT_EQ(Reply("pixel 3 4"), "ok 0");
  EXPECT_EQ(Reply("pixel 639 349 0"), "ok 15");
  // The surface holds the offset of the displayed page, while the reply gives its number.
  pc.surface.displayedPage = Page1Offset;
  EXPECT_EQ(Reply("shown"), "ok 1");
}

TEST_F(CommandTest, TonesAreListedOnceEach) {
  session.tones = {{400, 0.3}, {200, 0.5}, {1050, 0.1}};
  EXPECT_EQ(Reply("tones"), "ok 400:0.3 200:0.5 1050:0.1");
  // Reading the tones empties the list, so a second request has nothing left to tell.
  EXPECT_EQ(Reply("tones"), "ok");
}

TEST_F(CommandTest, ClockIsTheGameClockInTickSteps) {
  session.clock.now = 1234567;  // 22 ticks and a bit: 1.2084 s
  EXPECT_EQ(Reply("clock"), "ok 12:00:01.20");
  // From here the time of day is 23:00 plus the ticks since tick 22, and the start of day no
  // longer counts.
  pc.clock.setAt = ClockStart{23LL * 3600 * 1000000, TickAt(session.clock.now)};  // set by a dialog
  EXPECT_EQ(Reply("clock"), "ok 23:00:00.00");
  // The hour ends inside tick 65565, which is 65543 ticks after the setting, or about 3599.975 s.
  // The reply cuts this to hundredths, hence .97 and not yet midnight.
  session.clock.now += 3600LL * 1000000;  // 65543 ticks
  EXPECT_EQ(Reply("clock"), "ok 23:59:59.97");
  // One tick more makes 65544, about 3600.03 s, which passes midnight and wraps to 00:00:00.03.
  session.clock.now = MomentOfTick(TickAt(session.clock.now) + 1);
  EXPECT_EQ(Reply("clock"), "ok 00:00:00.03");
  EXPECT_EQ(session.clock.now, MomentOfTick(22 + 65544)) << "reading it costs no time";
}

TEST_F(CommandTest, StateComesFromTheReporter) {
  session.describeState = [] { return std::string("score=5 level=1"); };
  EXPECT_EQ(Reply("state"), "ok score=5 level=1");
}

TEST_F(CommandTest, RunGrantsMoreTime) {
  // The argument of `run` is in milliseconds and the clock in microseconds: 7000 + 25 * 1000 =
  // 32000.
  session.clock.now = session.clock.granted = 7000;
  EXPECT_FALSE(Do("run 25").has_value());
  EXPECT_EQ(session.clock.granted, 32000);
  EXPECT_TRUE(session.runOpen);
  // The second run adds to the time already granted, 32000 + 5000, and not to the present moment,
  // which would give 12000.
  Do("run 5");
  EXPECT_EQ(session.clock.granted, 37000);
}

TEST_F(CommandTest, QuitEndsTheProgramWithCodeZero) {
  // `quit` leaves by throwing ProgramEnd, so reaching the line after it is the failure.
  try {
    Do("quit");
    FAIL() << "quit returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code, 0);
  }
}

TEST_F(CommandTest, DumpWritesThePageByteForByte) {
  // The pattern 0, 7, 14, 5 and so on passes through all 16 colours before it repeats, so shifted
  // or swapped bytes are noticed.
  for (int i = 0; i < PagePixels; ++i)
    pc.surface.pages[1][i] = static_cast<std::uint8_t>(i * 7 % 16);
  ASSERT_EQ(Reply("dump " + Path("page1.bin") + " 1"), "ok");
  const std::string bytes = Contents(Path("page1.bin"));
  // The size must be settled first, because the comparison below runs for the length of the file
  // and a longer one would read past the page.
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(PagePixels));
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), pc.surface.pages[1].begin()));
}

TEST_F(CommandTest, ConsoleWritesTheCharacterScreensLines) {
  PrintLine(pc, "");
  PrintLine(pc, "  FIRST");
  PrintLine(pc, "SECOND  ");
  ASSERT_EQ(Reply("console " + Path("console.txt")), "ok");
  // The empty first line and the spaces at both ends survive, and the last line also gets its line
  // end.
  EXPECT_EQ(Contents(Path("console.txt")), "\n  FIRST\nSECOND  \n");
}

TEST_F(CommandTest, ShotIsWhatTheMonitorShows) {
  SetGraphicsMode(pc.surface);
  pc.surface.pages[0][10 * ScreenWidth + 20] = 14;
  ASSERT_EQ(Reply("shot " + Path("shot.png")), "ok");
  testing::RgbImage image;
  ASSERT_TRUE(testing::ReadPng(Contents(Path("shot.png")), image));
  // Both sizes are asserted before the pixel is indexed with ScreenWidth.
  ASSERT_EQ(image.width, ScreenWidth);
  ASSERT_EQ(image.height, ScreenHeight);
  // The picture holds the colour that palette entry 14 stands for, not the index 14 stored in the
  // page.
  EXPECT_EQ(image.pixels[10 * ScreenWidth + 20], EgaRgb(pc.surface.palette[14]));
}

TEST_F(CommandTest, FilesThatCannotBeWrittenAreErrors) {
  for (const char* command : {"dump ", "shot ", "console "}) {
    // The folder does not exist, so the file cannot be opened; each command must answer with an
    // error instead of ending the program.
    const std::string reply = Reply(command + Path("no_such_folder/file"));
    EXPECT_EQ(reply.rfind("error ", 0), 0u) << command << ": " << reply;
  }
}

TEST(CommandLines, LongLinesAreRefusedWholeAndTheNextLineReads) {
  // The first line is one character over the limit, the second ends in a carriage return and line
  // feed, and the last has no line end at all.
  std::istringstream in(std::string(MaxCommandLength + 1, 'x') + "\nshown\r\nlast");
  std::string line;
  EXPECT_EQ(ReadCommandLine(in, line), LineRead::TooLong);
  // The refused line was consumed to its end, so reading resumes at "shown" and not within the
  // x's.
  EXPECT_EQ(ReadCommandLine(in, line), LineRead::Line);
  EXPECT_EQ(line, "shown");
  EXPECT_EQ(ReadCommandLine(in, line), LineRead::Line);
  EXPECT_EQ(line, "last");
  // End comes only after the unfinished last line has been handed over.
  EXPECT_EQ(ReadCommandLine(in, line), LineRead::End);
}

// The limit is inclusive: exactly MaxCommandLength characters pass, and the line end does not
// count towards them.
TEST(CommandLines, ALineOfTheGreatestLengthIsRead) {
  std::istringstream in(std::string(MaxCommandLength, 'x') + "\n");
  std::string line;
  EXPECT_EQ(ReadCommandLine(in, line), LineRead::Line);
  EXPECT_EQ(line.size(), MaxCommandLength);
}

}  // namespace
}  // namespace kelvarin
