/*
 * Decides whether a recording still plays to the same end by running the game on it again. One
 * open stream is read four times, rewound in between: for the header, for the clock start, date
 * and length, for the recorded notes, and as the command input of a headless run. That run fills
 * an Ending with newly made notes, which are matched to the recorded ones by first word and then
 * compared whole. The first mismatch ends the check. The replay's score file lives in a scratch
 * folder that is removed when the check returns.
 */
#include "verify/verify.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "game/game.h"
#include "hosts/common/recording.h"
#include "hosts/common/replay_script.h"
#include "hosts/headless/harness_commands.h"
#include "hosts/headless/headless_device.h"
#include "run/run_game.h"
#include "scores/score_file.h"
#include "shell/harness_state.h"
#include "verify/scratch_folder.h"

namespace kelvarin {

namespace {

namespace fs = std::filesystem;

// A `# end` note of the recording: the text after "# end ", and its line.
struct Note {
  int line = 0;
  std::string text;
};

// What the replay ended on.
struct Ending {
  std::vector<std::string> notes;
  std::int64_t at = 0;  // microseconds of virtual time
  int level = 0;
  int score = 0;
};

// The first word, which tells the notes apart: "scores 12ab" gives "scores". A note without a
// space comes back whole, since find then gives npos.
std::string KindOf(const std::string& note) { return note.substr(0, note.find(' ')); }

// The notes, and the number of the file's last line.
std::vector<Note> NotesOf(std::istream& in, int& lastLine) {
  std::vector<Note> notes;
  lastLine = 0;
  std::string line;
  // Each read short of End counts, even when its result is not Line, so the numbers in messages
  // follow the file.
  for (LineRead read; (read = ReadCommandLine(in, line)) != LineRead::End;) {
    ++lastLine;
    if (read == LineRead::Line && line.starts_with("# end "))
      notes.push_back({lastLine, line.substr(6)});
  }
  return notes;
}

// "1234.5 s of virtual time (20:34.5)".
std::string Moment(std::int64_t us) {
  // 5250000 us gives "5.250 s of virtual time (0:05.250)"; %06.3f pads the seconds with a zero.
  const double seconds = static_cast<double>(us) / 1e6;
  char text[80];
  std::snprintf(text, sizeof text, "%.3f s of virtual time (%lld:%06.3f)", seconds,
                static_cast<long long>(us / 60000000), std::fmod(seconds, 60.0));
  return text;
}

// The words of the replay's note that differ from the recorded one's.
std::string Differences(const std::string& recorded, const std::string& replayed) {
  std::istringstream was(recorded), is(replayed);
  std::vector<std::string> a, b;
  for (std::string w; was >> w;) a.push_back(w);
  for (std::string w; is >> w;) b.push_back(w);
  std::string out;
  int shown = 0;
  // Word 0 is the kind, already equal, so it is skipped. At most four differences are given: "k a
  // b" against a replayed "k a c d" yields "the replay has c where it has b; the replay has d
  // where it has (nothing)".
  for (std::size_t i = 1; i < std::max(a.size(), b.size()) && shown < 4; ++i) {
    const std::string x = i < a.size() ? a[i] : "(nothing)";
    const std::string y = i < b.size() ? b[i] : "(nothing)";
    if (x == y) continue;
    out += std::string(shown++ ? "; " : "") + "the replay has " + y + " where it has " + x;
  }
  return out;
}

// A folder of the verification's own, removed when it is done.
class Scratch {
 public:
  Scratch() : path_(MakeScratchFolder()) {}
  ~Scratch() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  // A copy's destructor would remove the folder while the other still uses it.
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

Ending Replay(std::istream& recording, const ReplayReader& script, const Disk& disk) {
  std::ostream replies(nullptr);  // the harness's replies are not wanted
  HeadlessDevice harness(recording, replies, {script.ClockStart(), script.Date()});
  Ending ending;
  // Reads the game's page, state and score file while the Game still exists; ending gets the
  // results through the reference capture.
  const GameWatch watch{nullptr, [&](Game& game, int code) {
                          ending.notes =
                              EndNotes(game.pc.surface, code, DescribeState(game.state),
                                       DigestOfFile(PathOnDisk(game.pc.disk, ScoreFile)));
                          ending.at = harness.Now();
                          ending.level = game.state.level;
                          ending.score = game.state.score;
                        }};
  RunGame(harness, watch, disk);
  return ending;
}

// "70.2 minutes", to a tenth.
std::string Minutes(std::int64_t us) {
  char text[40];
  std::snprintf(text, sizeof text, "%.1f minutes", static_cast<double>(us) / 60e6);
  return text;
}

}  // namespace

int VerifyRecording(const std::string& path, Disk disk, const std::string& startScores,
                    std::ostream& out, std::ostream& err) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    err << "kelvarin: cannot read the recording " << path << ": " << std::strerror(errno) << "\n";
    return NoRecording;
  }
  const RecordingHeader header = ReadRecordingHeader(file);
  if (!header.recording) {
    err << "kelvarin: " << path
        << " is no recording: its first line is not a recording's header (\"# Kelvarin "
           "VERSION, a game recorded on the HOST host\")\n";
    return NoRecording;
  }
  // Reading to the end leaves failbit set, and seekg does nothing on a failed stream, so clear
  // comes first.
  const auto Rewind = [&file] {
    file.clear();
    file.seekg(0);
  };
  Rewind();
  // Read through once, a line at a time: its start, how long it runs, and
  // whether it is whole.
  ReplayReader script(file);
  while (script.Next()) script.Take();
  if (!script.Error().empty()) {
    err << path << ": " << script.Error() << ": the recording is damaged and cannot be replayed\n";
    return NotVerified;
  }
  Rewind();
  int lastLine = 0;
  const std::vector<Note> notes = NotesOf(file, lastLine);

  // Must outlive Replay, which digests the score file kept in this folder.
  const Scratch scratch;
  if (scratch.Path().empty()) {
    err << "kelvarin: cannot make a folder for the replay's score file: " << std::strerror(errno)
        << "\n";
    return NoRecording;
  }
  const std::string scores = scratch.Path() + "/" + ScoreFile;
  std::error_code copyError;
  // An empty startScores skips the copy, so scores names a file that does not exist yet.
  if (!startScores.empty() && !fs::copy_file(startScores, scores, copyError)) {
    err << "kelvarin: cannot read the score file " << startScores << ": " << copyError.message()
        << "\n";
    return NoRecording;
  }
  // disk is this function's own copy, so the caller's Disk is not redirected.
  disk.elsewhere[ScoreFile] = scores;
  // Differing files only bring a warning; the notes still decide the result.
  if (const std::string line = DifferingFilesLine(header.files, FilesPlayedWith(disk, ScoreFile));
      !line.empty())
    err << line << "\n";

  Rewind();
  const Ending ending = Replay(file, script, disk);
  // Goes by the replay's notes, so the order of kinds in the recording does not matter; of a
  // repeated kind the first counts.
  for (const std::string& mine : ending.notes) {
    const std::string kind = KindOf(mine);
    const auto recorded = std::find_if(notes.begin(), notes.end(),
                                       [&](const Note& note) { return KindOf(note.text) == kind; });
    if (recorded == notes.end()) {
      if (kind == "scores") continue;  // an older recording leaves the score file out
      err << path << ": line " << lastLine << ", its end: the recording has no `# end " << kind
          << "` note, it was cut short; the replay ended at " << Moment(ending.at) << "\n";
      return NotVerified;
    }
    if (recorded->text != mine) {
      err << path << ": line " << recorded->line << ": `# end " << kind
          << "` differs, the replay ended at " << Moment(ending.at) << " (the recording runs to "
          << Moment(script.End()) << "): " << Differences(recorded->text, mine) << "\n";
      return NotVerified;
    }
  }
  out << "verified: level " << ending.level << ", score " << ending.score << ", "
      << Minutes(ending.at) << " of play, made with " << header.version << " ("
      << (header.build.empty() ? "unknown" : header.build) << ")\n";
  return Verified;
}

}  // namespace kelvarin
