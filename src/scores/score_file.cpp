#include "scores/score_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "game/play_screen.h"
#include "platform/files.h"
#include "platform/strings.h"

namespace kelvarin {

const char* const ScoreFile = "KELVARIN.SCR";

const std::string& ScoreKey() {
  static const std::string key = KELVARIN_SCORE_KEY;
  return key;
}

namespace {

// The record that stands wherever the file holds no readable one.
const ScoreRecord DefaultRecord = {"___", "0", "0", "--/--/---", 0};

// A record line longer than this is not one the game wrote; it is read as
// unreadable, and its bytes are skipped without being kept.
constexpr std::size_t MaxLineBytes = 4096;

// The longest score file the game reads. The game writes ten lines of a few
// dozen bytes; a longer file is none of its own and reads as a file of no
// readable record, as a missing one does.
constexpr std::size_t MaxScoreFileBytes = 8192;

std::string Scrambled(std::string text) {
  ScrambleText(text, ScoreKey());
  return text;
}

std::string RecordLine(const std::string& name, const std::string& score, const std::string& level,
                       const std::string& date) {
  return Scrambled(name) + "," + Scrambled(score) + "," + Scrambled(level) + "," + Scrambled(date) +
         "\r\n";
}

enum class LineRead { Line, TooLong, End };

// The next line of the bytes from next on, without its LF; next moves past
// it.
LineRead ReadLine(std::string_view bytes, std::size_t& next, std::string& line) {
  if (next >= bytes.size()) return LineRead::End;
  std::size_t end = bytes.find('\n', next);
  if (end == std::string_view::npos) end = bytes.size();
  const std::string_view taken = bytes.substr(next, end - next);
  next = end + 1;
  if (taken.size() > MaxLineBytes) return LineRead::TooLong;
  line.assign(taken);
  return LineRead::Line;
}

// A record line: four scrambled fields split at the three commas and ended
// by CR LF. A line of any other shape gives the default record.
ScoreRecord ParseRecord(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::array<std::string, 4> fields;
  std::size_t start = 0;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const std::size_t comma = line.find(',', start);
    const bool last = k + 1 == fields.size();
    if (last != (comma == std::string::npos)) return DefaultRecord;
    fields[k] = Scrambled(line.substr(start, comma - start));
    start = comma + 1;
  }
  ScoreRecord record{fields[0], fields[1], fields[2], fields[3], 0};
  record.value = ScoreValue(record.score);
  return record;
}

// The longest start of text that is a fixed-point number: a minus sign or
// none, digits with a decimal point among or after them; empty when there
// are no digits.
std::string FixedNumberAt(std::string_view text) {
  std::size_t at = text.starts_with('-') ? 1 : 0;
  const auto digitsFrom = [&](std::size_t from) {
    while (from < text.size() && text[from] >= '0' && text[from] <= '9') ++from;
    return from;
  };
  std::size_t end = digitsFrom(at);
  bool anyDigit = end > at;
  if (end < text.size() && text[end] == '.') {
    const std::size_t fraction = end + 1;
    end = digitsFrom(fraction);
    anyDigit = anyDigit || end > fraction;
  }
  return anyDigit ? std::string(text.substr(0, end)) : std::string();
}

TopTen DefaultTable() {
  TopTen table;
  table.fill(DefaultRecord);
  return table;
}

std::string DefaultScoreFileBytes() {
  std::string bytes;
  for (int k = 0; k < 10; ++k)
    bytes += RecordLine(DefaultRecord.name, DefaultRecord.score, DefaultRecord.level,
                        DefaultRecord.date);
  return bytes;
}

}  // namespace

double ScoreValue(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  const std::string number = FixedNumberAt(std::string_view(text).substr(first));
  if (number.empty()) return 0;
  // The program keeps the C locale, so strtod reads the point as the decimal
  // point; a number too large or too small to hold is no score.
  errno = 0;
  const double value = std::strtod(number.c_str(), nullptr);
  if (errno == ERANGE || !std::isfinite(value)) return 0;
  return value;
}

void EnsureScoreFile(const Disk& disk) {
  const std::string path = PathOnDisk(disk, ScoreFile);
  if (path.empty() || NameExists(path)) return;
  // Another game may be making it at the same moment.
  const FileLock lock(path);
  if (!NameExists(path)) ReplaceFile(path, DefaultScoreFileBytes());
}

double ReadTenthScore(const Disk& disk) { return ReadScoreFile(disk)[9].value; }

TopTen ReadScoreFile(const Disk& disk) {
  if (const auto kept = disk.kept.find(ScoreFile); kept != disk.kept.end())
    return ReadScoreBytes(kept->second);
  std::string bytes;
  if (ReadFileWithin(PathOnDisk(disk, ScoreFile), MaxScoreFileBytes, bytes) != 0)
    return DefaultTable();
  return ReadScoreBytes(bytes);
}

// The first ten lines of a file as records: a line that is no record, and a
// line that is missing, give the default record.
TopTen ReadScoreBytes(std::string_view bytes) {
  TopTen table = DefaultTable();
  std::string line;
  std::size_t next = 0;
  for (ScoreRecord& record : table) {
    const LineRead read = ReadLine(bytes, next, line);
    if (read == LineRead::End) break;
    if (read == LineRead::Line) record = ParseRecord(line);
  }
  return table;
}

std::string ScoreFileBytes(const TopTen& table) {
  std::string bytes;
  for (const ScoreRecord& record : table)
    bytes += RecordLine(record.name, NumberText(record.value), record.level, record.date);
  return bytes;
}

bool WriteScoreFile(const TopTen& table, const Disk& disk) {
  return ReplaceFile(PathOnDisk(disk, ScoreFile), ScoreFileBytes(table));
}

void UpdateScoreFile(Disk& disk, const std::function<TopTen(const TopTen&)>& change) {
  const std::string path = PathOnDisk(disk, ScoreFile);
  // A game with no place for its score file keeps its table in memory; the
  // program said so when it started.
  if (path.empty()) {
    disk.kept[ScoreFile] = ScoreFileBytes(change(ReadScoreFile(disk)));
    return;
  }
  const FileLock lock(path);
  const std::string bytes = ScoreFileBytes(change(ReadScoreFile(disk)));
  std::string problem;
  if (ReplaceFile(path, bytes, &problem)) {
    disk.kept.erase(ScoreFile);
    return;
  }
  std::fprintf(stderr,
               "kelvarin: could not save the high scores in %s: %s; they are kept until the "
               "game ends\n",
               path.c_str(), problem.c_str());
  disk.kept[ScoreFile] = bytes;
}

}  // namespace kelvarin
