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

// One line of the file without its LF, taken a byte at a time from
// nextByte (EOF at the end) so that no more than MaxLineBytes of it is ever
// held.
template <typename NextByte>
LineRead ReadLine(NextByte&& nextByte, std::string& line) {
  line.clear();
  bool tooLong = false;
  int c;
  while ((c = nextByte()) != EOF && c != '\n') {
    if (line.size() < MaxLineBytes)
      line.push_back(static_cast<char>(c));
    else
      tooLong = true;
  }
  if (tooLong) return LineRead::TooLong;
  if (c == EOF && line.empty()) return LineRead::End;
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

// The first ten lines of a file as records: a line that is no record, and a
// line that is missing, give the default record.
template <typename NextByte>
TopTen ReadRecords(NextByte&& nextByte) {
  TopTen table = DefaultTable();
  std::string line;
  for (ScoreRecord& record : table) {
    const LineRead read = ReadLine(nextByte, line);
    if (read == LineRead::End) break;
    if (read == LineRead::Line) record = ParseRecord(line);
  }
  return table;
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
  if (NameExists(path)) return;
  std::string bytes;
  for (int k = 0; k < 10; ++k)
    bytes += RecordLine(DefaultRecord.name, DefaultRecord.score, DefaultRecord.level,
                        DefaultRecord.date);
  ReplaceFile(path, bytes);
}

double ReadTenthScore(const Disk& disk) { return ReadScoreFile(disk)[9].value; }

TopTen ReadScoreFile(const Disk& disk) {
  std::FILE* file = std::fopen(PathOnDisk(disk, ScoreFile).c_str(), "rb");
  if (!file) return DefaultTable();
  TopTen table = ReadRecords([file] { return std::getc(file); });
  std::fclose(file);
  return table;
}

TopTen ReadScoreBytes(std::string_view bytes) {
  std::size_t next = 0;
  return ReadRecords(
      [&] { return next < bytes.size() ? static_cast<unsigned char>(bytes[next++]) : EOF; });
}

std::string ScoreFileBytes(const TopTen& table) {
  std::string bytes;
  for (const ScoreRecord& record : table)
    bytes += RecordLine(record.name, NumberText(record.value), record.level, record.date);
  return bytes;
}

void WriteScoreFile(const TopTen& table, const Disk& disk) {
  ReplaceFile(PathOnDisk(disk, ScoreFile), ScoreFileBytes(table));
}

}  // namespace kelvarin
