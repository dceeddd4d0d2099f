// The recorder's script: its header, the run lines between the inputs, the
// moves the game saw, the end; and a file it cannot write.
#include "hosts/common/recording.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/common/replay_script.h"
#include "hosts/common/sha256.h"
#include "hosts/common/start_clock.h"
#include "hosts/common/version.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "support/fake_device.h"

namespace kelvarin::testing {
namespace {

namespace fs = std::filesystem;

// Feeds a recorder with inputs at chosen moments and compares the script it writes, then checks
// the other direction: reading a recording's header and turning a script back into timed inputs.
// Times in the code are microseconds of virtual time, while a script's `run` lines count
// milliseconds, hence this factor. The recorder tests write into a temporary folder of their own;
// the remaining ones work on texts in memory. In between, the clock's hooks are checked, which
// tell of delivered inputs and granted time, and the file and page digests.
constexpr std::int64_t Ms = 1000;

std::vector<std::string> LinesOf(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place with a unique ending, so it needs a writable buffer,
    // and the pattern holds the folder's real name afterwards.
    std::string pattern = (fs::temp_directory_path() / "kelvarin-recording-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

// Uses EXPECT because gtest's ASSERT needs a function returning void; an unknown name is reported
// and a default keystroke is returned.
Keystroke Named(const char* name) {
  Keystroke key;
  EXPECT_TRUE(KeystrokeForName(name, key)) << name;
  return key;
}

// One call to the recorder, as data. The kind decides which of the other fields count: key for
// Key, x and y for Move, and the moment for each of them.
struct Step {
  enum Kind { Pass, Key, Move, Press, End } kind;
  std::int64_t at;  // microseconds of virtual time
  Keystroke key{};
  int x = 0, y = 0;
};

Step PassTo(std::int64_t at) { return {Step::Pass, at}; }
Step KeyAt(std::int64_t at, Keystroke key) { return {Step::Key, at, key}; }
Step MoveAt(std::int64_t at, int x, int y) { return {Step::Move, at, {}, x, y}; }
Step PressAt(std::int64_t at) { return {Step::Press, at}; }
Step EndAt(std::int64_t at) { return {Step::End, at}; }

// Turns a step into the matching recorder call. Pass tells that time has moved on without input;
// End's text comes out in the script as "# end exit 0".
void Take(Recorder& recorder, const Step& step) {
  switch (step.kind) {
    case Step::Pass:
      recorder.Pass(step.at);
      break;
    case Step::Key:
      recorder.Input(step.at, KeyInput(step.key));
      break;
    case Step::Move:
      recorder.Input(step.at, PointerInput(step.x, step.y));
      break;
    case Step::Press:
      recorder.Input(step.at, PressInput(LeftButton));
      break;
    case Step::End:
      recorder.End(step.at, {"exit 0"});
      break;
  }
}

// A `run` line covers the time since the last one written. In the first case the press at 250 ms
// gives "run 250", the key at the same moment needs none, and the end at 400 gives "run 150". In
// the second, the passes at 300 and 999 ms write nothing, 1200 exceeds a second and gives "run
// 1200", 1500 is just 300 further on, and the key at 1600 gives "run 400".
TEST_F(RecordingTest, InputWithTheTimeBetweenAsRunLines) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> lines;  // after the header
  };
  // In the third case three moves fall on moment 0 and "move 30 30" alone is written; a pass to
  // the same moment does not close it. The move to 40,40 must come out before the press, or the
  // click would land at the old position. In the fourth, 1500 ms and 1 microsecond round up to
  // 1501, since 1500 would stop short of the end. In the last, the keystroke is dropped but its 5
  // ms are kept.
  const Case cases[] = {
      {"inputs at their moments",
       {KeyAt(0, KeystrokeForCharacter('a')), PressAt(250 * Ms), KeyAt(250 * Ms, Named("Enter")),
        EndAt(400 * Ms)},
       {"key a", "run 250", "press left", "key Enter", "run 150", "# end exit 0"}},
      {"time under a second waits for the next input, a second of it is written at once",
       {PassTo(300 * Ms), PassTo(999 * Ms), PassTo(1200 * Ms), PassTo(1500 * Ms),
        KeyAt(1600 * Ms, Named("Space")), EndAt(1600 * Ms)},
       {"run 1200", "run 400", "key Space", "# end exit 0"}},
      {"of the moves at one moment only the last, in its place among the other input",
       {MoveAt(0, 10, 10), MoveAt(0, 20, 20), PassTo(0), MoveAt(0, 30, 30), PassTo(16 * Ms),
        MoveAt(16 * Ms, 40, 40), PressAt(16 * Ms), MoveAt(33 * Ms, 50, 50), EndAt(33 * Ms)},
       {"move 30 30", "run 16", "move 40 40", "press left", "run 17", "move 50 50",
        "# end exit 0"}},
      {"the end takes its moment up to the next whole millisecond",
       {KeyAt(0, KeystrokeForCharacter('#')), EndAt(1500 * Ms + 1)},
       {"key #", "run 1501", "# end exit 0"}},
      {"a keystroke no key gives is left out",
       {KeyAt(5 * Ms, Keystroke{0, 0}), EndAt(5 * Ms)},
       {"run 5", "# end exit 0"}},
  };
  for (const Case& c : cases) {
    // The name is reused for each case, so opening it must replace the previous script.
    const fs::path file = folder_ / "game.rec";
    {
      // The inner block destroys the recorder before the file is read.
      Recorder recorder;
      std::string error;
      ASSERT_TRUE(recorder.Open(file.string(), {"headless", 0, {}, {}}, error)) << error;
      for (const Step& step : c.steps) Take(recorder, step);
    }
    std::vector<std::string> lines = LinesOf(file);
    // Guards the erase below, which must not run past the end of the lines.
    ASSERT_GE(lines.size(), 5u);
    // The header has five lines here because no played files were given; a list of files adds a
    // sixth.
    lines.erase(lines.begin(), lines.begin() + 5);
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}

TEST_F(RecordingTest, HeaderNamesTheVersionHostStartFilesAndTheCommandsThatReplayIt) {
  const std::vector<FileDigest> files = {{"KELVARIN.OV0", "0123456789abcdef"},
                                         {"KELVARIN.SCR", "none"}};
  // Records a game without inputs, at moment 0 and with no end text, so the lines returned are the
  // header alone.
  const auto HeaderOf = [&](const std::string& name, const std::vector<FileDigest>& played) {
    Recorder recorder;
    std::string error;
    EXPECT_TRUE(recorder.Open(
        (folder_ / name).string(),
        {"window", (13 * 3600 + 5 * 60 + 9) * 1000000LL, {12, 24, 2026}, played}, error));
    recorder.End(0, {});
    return LinesOf(folder_ / name);
  };
  const std::vector<std::string> header = HeaderOf("game.rec", files);
  ASSERT_EQ(header.size(), 6u);
  EXPECT_EQ(header[0], "# Kelvarin " + std::string(KelvarinVersion) + " (build " + KelvarinBuild +
                           "), a game recorded on the window host");
  // The start is given as microseconds since midnight and written as hours, minutes and seconds;
  // the date goes month, day, year.
  EXPECT_EQ(header[1], "# started at --clock 13:05:09 --date 12-24-2026");
  EXPECT_EQ(header[2], "# played with KELVARIN.OV0=0123456789abcdef KELVARIN.SCR=none");
  EXPECT_EQ(header[3],
            "# replay: kelvarin --headless --clock 13:05:09 --date 12-24-2026 --script " +
                (folder_ / "game.rec").string());
  EXPECT_EQ(header[5], "#  check: kelvarin --verify " + (folder_ / "game.rec").string());

  // The header read back says what made the game and with which files.
  std::ifstream file(folder_ / "game.rec");
  // Reading takes the version, build, host and file digests back out of the comment lines, so a
  // change of their wording must be made in the writer and the reader together.
  const RecordingHeader read = ReadRecordingHeader(file);
  EXPECT_TRUE(read.recording);
  EXPECT_EQ(read.version, KelvarinVersion);
  EXPECT_EQ(read.build, KelvarinBuild);
  EXPECT_EQ(read.host, "window");
  EXPECT_EQ(read.files, files);

  // A name that could end the line or add a word to the command is not shown.
  for (const char* name : {"two words.rec", "x;rm", "line\nquit"}) {
    const std::vector<std::string> lines = HeaderOf(name, {});
    // Without a files line the header has five lines, which moves the replay command up to index
    // 2. A line break copied from the name would make it six.
    ASSERT_EQ(lines.size(), 5u) << name;
    EXPECT_TRUE(lines[2].ends_with("--script FILE")) << name;
    EXPECT_EQ(lines[3], "#     or: kelvarin --replay FILE") << name;
    EXPECT_EQ(lines[4], "#  check: kelvarin --verify FILE") << name;
  }
}

TEST(RecordingHeaderTest, AnOlderHeaderNamesItsVersionOnlyAndAScriptIsNoRecording) {
  struct Case {
    const char* text;
    bool recording;
    const char* version;
    const char* build;
  };
  // A header without a build leaves that field empty, and a carriage return at the line's end does
  // no harm. The header has to be the first line: after `run 10` the same words are an ordinary
  // comment.
  const Case cases[] = {
      {"# Kelvarin 1.0.0, a game recorded on the headless host\nrun 10\n", true, "1.0.0", ""},
      {"# Kelvarin 2.2.0 (build v2.2.0-dirty), a game recorded on the window host\r\n", true,
       "2.2.0", "v2.2.0-dirty"},
      {"run 10\n# Kelvarin 1.0.0, a game recorded on the headless host\n", false, "", ""},
      {"# a harness script\n", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    const RecordingHeader header = ReadRecordingHeader(in);
    EXPECT_EQ(header.recording, c.recording) << c.text;
    EXPECT_EQ(header.version, c.version) << c.text;
    EXPECT_EQ(header.build, c.build) << c.text;
    EXPECT_TRUE(header.files.empty()) << c.text;
  }
}

TEST(RecordingHeaderTest, TheFilesThatDifferAreNamedAndThoseNotRecordedPassedOver) {
  const std::vector<FileDigest> recorded = {
      {"KELVARIN.OV0", "aaaa"}, {"KELVARIN.JFT", "bbbb"}, {"KELVARIN.SCR", "none"}};
  EXPECT_EQ(DifferingFiles(recorded, recorded), std::vector<std::string>{});
  EXPECT_EQ(DifferingFilesLine(recorded, recorded), "");
  // KELVARIN.JFT has another digest and KELVARIN.SCR went from "none" to a real one, so both
  // differ. KELVARI2.JFT is not among the recorded files and is passed over.
  const std::vector<FileDigest> now = {{"KELVARIN.OV0", "aaaa"},
                                       {"KELVARIN.JFT", "cccc"},
                                       {"KELVARIN.SCR", "dddd"},
                                       {"KELVARI2.JFT", "eeee"}};
  EXPECT_EQ(DifferingFiles(recorded, now),
            (std::vector<std::string>{"KELVARIN.JFT", "KELVARIN.SCR"}));
  EXPECT_NE(DifferingFilesLine(recorded, now).find("KELVARIN.JFT KELVARIN.SCR"), std::string::npos);
  // With nothing recorded there is nothing to compare, so no file is reported.
  EXPECT_EQ(DifferingFiles({}, now), std::vector<std::string>{}) << "an older recording";
}

// The digests a header gives: SHA-256's own test vectors, cut to 16 digits.
TEST(RecordingHeaderTest, FileDigestsAreTheFirstDigitsOfSha256) {
  EXPECT_EQ(ShortSha256(""), "e3b0c44298fc1c14");
  EXPECT_EQ(ShortSha256("abc"), "ba7816bf8f01cfea");
  // These 56 bytes leave no room for the padding and length in the first 64-byte block, so a
  // second block is hashed.
  EXPECT_EQ(ShortSha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8");
  // A million bytes fill 15625 blocks exactly, and the padding gets a block to itself.
  EXPECT_EQ(ShortSha256(std::string(1000000, 'a')), "cdc76e5c9914fb92");
}

TEST_F(RecordingTest, AFileThatCannotBeMadeIsAnErrorThatNamesIt) {
  Recorder recorder;
  std::string error;
  const std::string path = (folder_ / "no-such-folder" / "game.rec").string();
  EXPECT_FALSE(recorder.Open(path, {"headless", 0, {}, {}}, error));
  EXPECT_FALSE(recorder.IsOpen());
  EXPECT_NE(error.find(path), std::string::npos) << error;
}

// What a recorder hears from the clock: each input the game sees, a move as
// the position the driver took, and each grant of more time.
TEST(ClockHooksTest, TellOfTheInputTheGameSeesAndOfEachGrant) {
  FakeDevice host;
  Machine pc(host);
  VirtualClock clock;
  std::vector<std::string> heard;
  clock.inputDelivered = [&](std::int64_t now, const HostInput& input) {
    const bool move = input.kind == HostInput::Kind::Pointer;
    heard.push_back(
        std::to_string(now) +
        (move ? " move " + std::to_string(input.x) + "," + std::to_string(input.y) : " other"));
  };
  clock.timeGranted = [&](std::int64_t granted) {
    heard.push_back(std::to_string(granted) + " granted");
  };
  // Stands in for a host that grants another 16 ms whenever the wait runs dry; without it the wait
  // below would have no time to go on with.
  clock.outOfTime = [&](Machine&) { clock.granted += 16000; };
  // Heard as 639,0: the hook gets the position after clamping, so a recording repeats what the
  // game saw.
  DeliverInput(clock, pc, PointerInput(700, -3));
  // The cursor does not change its place, so the hook stays silent.
  DeliverInput(clock, pc, PointerInput(639, 0));  // where the cursor already is
  DeliverInput(clock, pc, PressInput(LeftButton));
  // Needs two grants, as 16000 is short of 20000 and 32000 is enough. The clock then stands at
  // 20000, not at the granted time, and the key below is stamped with that.
  WaitUntil(clock, pc, 20000);
  DeliverInput(clock, pc, KeyInput(KeystrokeForCharacter('x')));
  const std::vector<std::string> expected = {"0 move 639,0", "0 other", "16000 granted",
                                             "32000 granted", "20000 other"};
  EXPECT_EQ(heard, expected);
}

TEST(ReplayScriptTest, TheHeadersStartAndEachInputAtItsMoment) {
  // Mixes what a reader must cope with: a carriage return, an empty line, and `pixel` and `shot`,
  // which give no input and take no time.
  std::istringstream text(
      "# Kelvarin 1.0.0, a game recorded on the window host\n"
      "# started at --clock 23:59:30 --date 02-29-2024\n"
      "run 1500\r\n"
      "key Enter\n"
      "\n"
      "pixel 3 4\n"
      "run 20\n"
      "text a b\n"
      "move 100 -5\n"
      "shot end.png\n"
      "# --clock 01:00:00 after the header is only a comment\n"
      "press right\n"
      "run 7\n"
      "quit\n"
      "press left\n");
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(ReadReplayScript(text, script, error)) << error;
  // The later comment with 01:00:00 must not replace the header's start.
  EXPECT_EQ(ClockText(script.clockStart), "23:59:30");
  EXPECT_EQ(DateText(script.date), "02-29-2024");
  // The sum of the `run` lines: 1500 + 20 + 7 ms. The last 7 count although no input follows them.
  EXPECT_EQ(script.end, 1527 * Ms);
  EXPECT_TRUE(script.quits);
  using Kind = HostInput::Kind;
  std::vector<std::string> inputs;
  for (const auto& [at, input] : script.inputs)
    inputs.push_back(std::to_string(at / Ms) + " " +
                     (input.kind == Kind::Key ? KeystrokeWord(input.key)
                      : input.kind == Kind::Pointer
                          ? std::to_string(input.x) + "," + std::to_string(input.y)
                          : (input.button == LeftButton ? "left" : "right")));
  // `text a b` becomes three keystrokes at one moment. The move keeps its -5, as the reader does
  // not clamp positions. `press left` is missing because reading stops at `quit`.
  EXPECT_EQ(inputs, (std::vector<std::string>{"1500 Enter", "1520 a", "1520 Space", "1520 b",
                                              "1520 100,-5", "1520 right"}));
}

TEST(ReplayScriptTest, ALineThatIsNoCommandIsAnErrorNamingIt) {
  for (const char* line :
       {"jump 3", "run -1", "run", "key F13", "key ab", "move 1", "press middle", "quit now"}) {
    std::istringstream text(std::string("# a header\nrun 10\n") + line + "\n");
    ReplayScript script;
    std::string error;
    EXPECT_FALSE(ReadReplayScript(text, script, error)) << line;
    EXPECT_TRUE(error.starts_with("line 3: ")) << line << ": " << error;
  }
}

TEST(PageDigestTest, ChangesWithAnyAttribute) {
  Page page{};
  const std::string blank = PageDigest(page.data(), page.size());
  EXPECT_EQ(blank.size(), 16u);
  // Changes the last pixel by the smallest step, which a digest that stopped before the page's end
  // would miss.
  page[PagePixels - 1] = 1;
  EXPECT_NE(PageDigest(page.data(), page.size()), blank);
}

}  // namespace
}  // namespace kelvarin::testing
