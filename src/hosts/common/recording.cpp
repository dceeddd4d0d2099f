/*
 * Writes a played game as a text script and reads the header of such a script back. RecordInto
 * ties a Recorder to the clock, so that delivered input reaches Input and granted time reaches
 * Pass; both turn microseconds into run lines of whole milliseconds, with key, press and move
 * lines between them. Open comes first, and End adds the closing notes and closes the file. The
 * Recorder's methods share the latest moment seen, the milliseconds already written and one
 * waiting move, which must be written before time runs past it.
 */
#include "hosts/common/recording.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string_view>

#include "hosts/common/sha256.h"
#include "hosts/common/start_clock.h"
#include "hosts/common/version.h"
#include "platform/keys.h"
#include "platform/open_file.h"

namespace kelvarin {

namespace {

// A name the header can show in a command to copy: anything else (a blank,
// a quote, a line break) is shown as FILE, so that no name can add a line
// to the script or a word to the command. A name that starts with "-" is
// shown from the current folder, so that the command does not read it as
// an option.
std::string NameForCommand(const std::string& path) {
  for (const char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view("._-+/").find(c) != std::string_view::npos;
    if (!plain) return "FILE";
  }
  if (path.empty()) return "FILE";
  // "-a.txt" becomes "./-a.txt"; "a.txt" stays as it is.
  return path[0] == '-' ? "./" + path : path;
}

// Header writes these three texts and ReadRecordingHeader searches for them, so a change here also
// changes which existing recordings are recognised.
constexpr std::string_view FirstWords = "# Kelvarin ";
constexpr std::string_view RecordedOn = ", a game recorded on the ";
constexpr std::string_view FilesWords = "# played with ";

std::vector<std::string> Header(const std::string& path, const RecordingStart& start) {
  const std::string clock =
      "--clock " + ClockText(start.clockStart) + " --date " + DateText(start.date);
  const std::string name = NameForCommand(path);
  std::vector<std::string> lines = {
      std::string(FirstWords) + KelvarinVersion + " (build " + KelvarinBuild + ")" +
          std::string(RecordedOn) + start.host + " host",
      "# started at " + clock,
  };
  // With no files the line is left out, and a reader then gets an empty list.
  if (!start.files.empty()) {
    std::string files(FilesWords);
    for (const FileDigest& file : start.files)
      files += (&file == &start.files.front() ? "" : " ") + file.name + "=" + file.digest;
    lines.push_back(files);
  }
  lines.push_back("# replay: kelvarin --headless " + clock + " --script " + name);
  lines.push_back("#     or: kelvarin --replay " + name);
  lines.push_back("#  check: kelvarin --verify " + name);
  return lines;
}

// "2.2.0 (build abc1234)" into its version and build; "1.0.0" has none.
void ReadVersion(std::string_view text, RecordingHeader& header) {
  // In "2.2.0 (build abc1234)" the mark is found at 5 and is 8 long, so the build is the 21 - 5 -
  // 9 = 7 characters from 13 on. Without the mark, find gives npos and the whole text becomes the
  // version.
  const std::size_t build = text.find(" (build ");
  header.version = std::string(text.substr(0, build));
  if (build != std::string_view::npos && text.ends_with(")"))
    header.build = std::string(text.substr(build + 8, text.size() - build - 9));
}

// One line of a header, without its end; of a longer line (a file that is
// no recording: one line of a megabyte, or no line at all) only its first
// HeaderLineLength characters, the rest passed over unread into memory.
constexpr std::size_t HeaderLineLength = 4096;
bool HeaderLine(std::istream& in, std::string& line) {
  line.clear();
  int c = 0;
  // The length is tested before the read, so no character is taken from the stream and then
  // dropped at the limit.
  while (line.size() < HeaderLineLength && (c = in.get()) != EOF && c != '\n')
    line += static_cast<char>(c);
  // Without this the rest of a long line would come back as the next header line.
  if (line.size() == HeaderLineLength) in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // A last line without a line break still counts; false means the input ended with nothing left
  // to return.
  return c != EOF || !line.empty();
}

}  // namespace

// Anything whose first line lacks the expected shape returns with recording still false. The
// stream is not rewound: the first line without "#" has been consumed as well when this returns.
RecordingHeader ReadRecordingHeader(std::istream& in) {
  RecordingHeader header;
  std::string line;
  if (!HeaderLine(in, line)) return header;
  const std::size_t on = line.find(RecordedOn);
  if (!line.starts_with(FirstWords) || on == std::string::npos || !line.ends_with(" host"))
    return header;
  header.recording = true;
  ReadVersion(std::string_view(line).substr(FirstWords.size(), on - FirstWords.size()), header);
  const std::size_t hostAt = on + RecordedOn.size();
  // The 5 is the length of " host", which the check above found at the end.
  header.host = line.substr(hostAt, line.size() - 5 - hostAt);
  // The rest of the header, up to its first command.
  while (HeaderLine(in, line) && line.starts_with("#")) {
    if (!line.starts_with(FilesWords)) continue;
    std::istringstream words(line.substr(FilesWords.size()));
    for (std::string word; words >> word;)
      if (const std::size_t equals = word.find('='); equals != std::string::npos)
        header.files.push_back({word.substr(0, equals), word.substr(equals + 1)});
  }
  return header;
}

// "none" stands in for a digest when the file cannot be opened, so a file absent both then and now
// compares as equal.
std::string DigestOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "none";
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return in.bad() ? "none" : ShortSha256(bytes);
}

std::vector<FileDigest> FilesPlayedWith(const Disk& disk, const std::string& scoreFile) {
  std::vector<FileDigest> files;
  for (const std::string name : ResourceFileNames)
    files.push_back({name, DigestOfFile(PathOnDisk(disk, name))});
  files.push_back({scoreFile, DigestOfFile(PathOnDisk(disk, scoreFile))});
  return files;
}

// Files are matched by name, whatever their order; a name found in just one of the lists is not
// reported. With a=1 b=2 recorded and a=1 b=3 now, the result is b.
std::vector<std::string> DifferingFiles(const std::vector<FileDigest>& recorded,
                                        const std::vector<FileDigest>& now) {
  std::vector<std::string> names;
  for (const FileDigest& file : recorded)
    for (const FileDigest& mine : now)
      if (mine.name == file.name && mine.digest != file.digest) names.push_back(file.name);
  return names;
}

std::string DifferingFilesLine(const std::vector<FileDigest>& recorded,
                               const std::vector<FileDigest>& now) {
  const std::vector<std::string> names = DifferingFiles(recorded, now);
  if (names.empty()) return "";
  std::string line = "kelvarin: this replay plays with files other than the recorded game's:";
  for (const std::string& name : names) line += " " + name;
  return line + "; it plays on all the same";
}

// The 64-bit FNV-1a hash: xor first, then multiply, with the unsigned product wrapping. It is
// padded to 16 hex digits, which fit in text with their end mark.
std::string PageDigest(const std::uint8_t* attributes, std::size_t count) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (std::size_t i = 0; i < count; ++i) hash = (hash ^ attributes[i]) * 1099511628211ULL;
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// Both handlers hold the recorder by reference, so it must outlive their use by the clock. They
// replace whatever handlers the clock had.
void RecordInto(VirtualClock& clock, Recorder& recorder) {
  clock.inputDelivered = [&recorder](std::int64_t now, const HostInput& input) {
    recorder.Input(now, input);
  };
  clock.timeGranted = [&recorder](std::int64_t granted) { recorder.Pass(granted); };
}

// An empty state or scoresDigest leaves its note out. End puts "# end " before each note.
std::vector<std::string> EndNotes(const Surface& surface, int exitCode, const std::string& state,
                                  const std::string& scoresDigest) {
  std::vector<std::string> notes = {"exit " + std::to_string(exitCode)};
  if (!state.empty()) notes.push_back("state " + state);
  const auto digest = [&surface](int page) {
    return PageDigest(surface.pages[page].data(), PagePixels);
  };
  notes.push_back("pages 0=" + digest(0) + " 1=" + digest(1));
  if (!scoresDigest.empty()) notes.push_back("scores " + scoresDigest);
  return notes;
}

// Closes a recording that was never ended, at the latest moment seen and without notes; after an
// explicit End this does nothing.
Recorder::~Recorder() { End(seen_, {}); }

bool Recorder::Open(const std::string& path, const RecordingStart& start, std::string& error) {
  fd_ = OpenForWriting(path);
  if (fd_ < 0) {
    error = "cannot write the recording " + path + ": " + std::strerror(errno);
    return false;
  }
  // Set before the header is written, because Write names the path if it fails.
  path_ = path;
  for (const std::string& line : Header(path, start)) Write(line);
  if (!IsOpen()) error = "cannot write the recording " + path;
  return IsOpen();
}

// A move waits until time passes, since another may come at its moment.
void Recorder::Pass(std::int64_t now) {
  seen_ = std::max(seen_, now);
  // The waiting move belongs to the millisecond already written, so it has to precede the run line
  // that leaves it.
  if (now / 1000 > writtenMs_) WritePendingMove();
  // Quiet time is written in pieces of at least RecordingFlushMs, so a long wait without input
  // still reaches the file.
  if (now / 1000 - writtenMs_ >= RecordingFlushMs) RunTo(now / 1000);
}

void Recorder::Input(std::int64_t now, const HostInput& input) {
  switch (input.kind) {
    case HostInput::Kind::Key:
      // A keystroke that has no word in the script is left out.
      if (const std::string word = KeystrokeWord(input.key); !word.empty())
        WriteInput(now, "key " + word);
      break;
    case HostInput::Kind::Pointer:
      Move(now, input.x, input.y);
      break;
    case HostInput::Kind::Press:
      WriteInput(now, input.button == LeftButton ? "press left" : "press right");
      break;
  }
}

void Recorder::Move(std::int64_t now, int x, int y) {
  seen_ = std::max(seen_, now);
  // Within one millisecond the newer place replaces the older: with 100 ms written, moves at
  // 100200 and 100700 microseconds leave only the second. One at 101300 first writes that move,
  // then "run 1".
  if (now / 1000 > writtenMs_) {
    WritePendingMove();
    RunTo(now / 1000);
  }
  movePending_ = true;
  moveX_ = x;
  moveY_ = y;
}

void Recorder::End(std::int64_t now, const std::vector<std::string>& notes) {
  if (!IsOpen()) return;
  WritePendingMove();
  // Rounds up, where inputs round down, so that the last part of a millisecond is covered: 2500300
  // microseconds end at 2501 ms.
  RunTo((now + 999) / 1000);
  for (const std::string& note : notes) Write("# end " + note);
  // Asked again because a failed Write above may already have closed the file.
  if (IsOpen()) close(fd_);
  fd_ = -1;
}

void Recorder::WriteInput(std::int64_t now, const std::string& line) {
  seen_ = std::max(seen_, now);
  // Move, run, then the input: a press in the script thus finds the pointer where it was in the
  // game.
  WritePendingMove();
  RunTo(now / 1000);
  Write(line);
}

void Recorder::RunTo(std::int64_t ms) {
  // Keeps "run 0" and negative runs out of the script.
  if (ms <= writtenMs_) return;
  // Runs are differences between whole-millisecond marks, so rounding does not add up: inputs at
  // 1700 and 3400 microseconds give "run 1" and "run 2", 3 ms in all.
  Write("run " + std::to_string(ms - writtenMs_));
  writtenMs_ = ms;
}

void Recorder::WritePendingMove() {
  if (!movePending_) return;
  movePending_ = false;
  Write("move " + std::to_string(moveX_) + " " + std::to_string(moveY_));
}

// One system call a line, so that nothing waits in the program for a flush.
// A recording that can no longer be written is given up with a message; the
// game plays on.
void Recorder::Write(const std::string& line) {
  if (!IsOpen()) return;
  const std::string text = line + "\n";
  for (std::size_t written = 0; written < text.size();) {
    // The system may take only part of the text; the loop goes on from the first byte not yet
    // written.
    const ssize_t n = write(fd_, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::fprintf(stderr, "Kelvarin stopped recording: %s: %s\n", path_.c_str(),
                   std::strerror(errno));
      // Closed after the message, since close may change errno. With fd_ at -1 later calls return
      // at once, and Open reports failure if this happened in the header.
      close(fd_);
      fd_ = -1;
      return;
    }
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace kelvarin
