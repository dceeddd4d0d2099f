// The recording of a game as it is played: its input, with the virtual
// moment each came, as a harness script that replays it on any host. Every
// line goes straight to the file as the game goes, so whatever ends the
// program (a crash or a kill included), the file holds the game up to its
// last second.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "hosts/common/virtual_clock.h"
#include "platform/device.h"
#include "platform/disk.h"
#include "platform/surface.h"

namespace kelvarin {

// A file the game played with, by the name the game gives it, and the first
// 16 hex digits of its SHA-256 ("none" when there is no such file).
struct FileDigest {
  std::string name;
  std::string digest;
  bool operator==(const FileDigest&) const = default;
};

// What the header of a recording names.
struct RecordingStart {
  std::string host;             // "window", "headless"
  std::int64_t clockStart = 0;  // the time of day at the start, microseconds since midnight
  CalendarDate date;
  std::vector<FileDigest> files;  // the five resource files and the score file, as at the start
};

// What a recording's header says of the game it holds. An older recording
// names its version only; its files are not known.
struct RecordingHeader {
  bool recording = false;  // the first line is a recording's
  std::string version;
  std::string build;  // empty when the header names none
  std::string host;
  std::vector<FileDigest> files;
};

// Time that passes without input is written once this much of it has gathered.
constexpr std::int64_t RecordingFlushMs = 1000;

class Recorder {
 public:
  Recorder() = default;
  ~Recorder();  // ends the file as End does at the latest moment it was told of, without notes
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Makes (or empties) the file and writes the header; false, with the
  // reason in error, when it cannot.
  bool Open(const std::string& path, const RecordingStart& start, std::string& error);
  bool IsOpen() const { return fd_ >= 0; }

  // The host has granted the game virtual time up to now (microseconds
  // since the start): the time is written as soon as a second of it has
  // gathered, before the game plays it, so that whatever ends the program
  // the file holds the time the game played.
  void Pass(std::int64_t now);
  // Input delivered to the machine at the virtual moment now. A move is the
  // position the driver took; of several at one moment the game sees only
  // the last, and only that one is written.
  void Input(std::int64_t now, const HostInput& input);
  // The program ends at now: the time up to it, then the notes as comments
  // (`# end NOTE`).
  void End(std::int64_t now, const std::vector<std::string>& notes);

 private:
  void Move(std::int64_t now, int x, int y);
  void WriteInput(std::int64_t now, const std::string& line);
  void RunTo(std::int64_t ms);
  void WritePendingMove();
  void Write(const std::string& line);

  int fd_ = -1;
  std::string path_;
  std::int64_t writtenMs_ = 0;  // the virtual time the run lines so far grant
  std::int64_t seen_ = 0;       // the latest virtual moment the host told of
  bool movePending_ = false;
  int moveX_ = 0, moveY_ = 0;
};

// The header of the recording the stream holds, read from its first lines.
RecordingHeader ReadRecordingHeader(std::istream& in);

// The digest of the file at path ("none" when it cannot be read).
std::string DigestOfFile(const std::string& path);
// The five resource files on disk and the score file (the game's name for
// it), with their digests.
std::vector<FileDigest> FilesPlayedWith(const Disk& disk, const std::string& scoreFile);
// The names of the files whose digest in recorded differs from the one in
// now; a file either does not name is passed over.
std::vector<std::string> DifferingFiles(const std::vector<FileDigest>& recorded,
                                        const std::vector<FileDigest>& now);
// The line for standard error when a replay plays with files other than the
// recorded game's: which they are; empty when none differs.
std::string DifferingFilesLine(const std::vector<FileDigest>& recorded,
                               const std::vector<FileDigest>& now);

// Records the clock's time and input from now on; the recorder must outlive
// the clock's use.
void RecordInto(VirtualClock& clock, Recorder& recorder);

// The notes a recording ends with, for a replay to be checked against: the
// exit code, the play state (as `state` gives it, when there is a game), a
// digest of each page (as PageDigest gives it) and, when given, the score
// file's digest as the game left it (as DigestOfFile gives it).
std::vector<std::string> EndNotes(const Surface& surface, int exitCode, const std::string& state,
                                  const std::string& scoresDigest = "");
// A page's attributes (as `dump` writes them) as 16 hex digits (FNV-1a, 64
// bits).
std::string PageDigest(const std::uint8_t* attributes, std::size_t count);

}  // namespace kelvarin
