/*
 * Turns plain records into score-file bytes and takes such bytes apart again, so a test can plant
 * a table and judge what the game left. Both directions pass each field through Scrambled, while
 * commas and line ends stay plain. Rows is lenient and drops lines it cannot use; TableFault walks
 * the same lines strictly and words the first fault it meets.
 */
#include "score_table.h"

#include <algorithm>
#include <filesystem>
#include <regex>

#include "platform/strings.h"
#include "scores/score_file.h"

namespace kelvarin::testing {

namespace {

// Serves for scrambling and unscrambling alike, so it relies on ScrambleText undoing itself under
// the same key.
std::string Scrambled(std::string text) {
  ScrambleText(text, ScoreKey());
  return text;
}

// A line's four fields, unscrambled; fewer or more when it has another
// number of commas.
std::vector<std::string> Fields(const std::string& line) {
  // Starting with one empty field keeps back() valid and makes an empty line count as one field,
  // not none.
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == ',')
      fields.emplace_back();
    else
      fields.back().push_back(c);
  }
  for (std::string& field : fields) field = Scrambled(field);
  return fields;
}

// The file's lines without their LF; the text after the last LF, if any,
// comes last.
std::vector<std::string> Lines(const std::string& bytes) {
  // "a\nb\n" gives "a", "b" and "", so an empty last element means the bytes ended in LF.
  std::vector<std::string> lines(1);
  for (char c : bytes) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back().push_back(c);
  }
  return lines;
}

bool WrittenScore(const std::string& score) {
  // A bare "120" fails for want of its leading space.
  static const std::regex form("0|[ -][0-9]+");
  return std::regex_match(score, form);
}

}  // namespace

std::string TableBytes(const std::vector<Row>& rows) {
  std::string bytes;
  for (const Row& row : rows)
    bytes += Scrambled(row.name) + "," + Scrambled(row.score) + "," + Scrambled(row.level) + "," +
             Scrambled(row.date) + "\r\n";
  return bytes;
}

std::string DefaultTableBytes() {
  return TableBytes(std::vector<Row>(10, Row{"___", "0", "0", "--/--/---"}));
}

std::vector<Row> Rows(const std::string& bytes) {
  std::vector<Row> rows;
  for (std::string line : Lines(bytes)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> fields = Fields(line);
    // The empty piece after the last LF has one field and drops out here.
    if (fields.size() == 4) rows.push_back({fields[0], fields[1], fields[2], fields[3]});
  }
  return rows;
}

std::string TableFault(const std::string& bytes) {
  std::vector<std::string> lines = Lines(bytes);
  if (!lines.back().empty()) return "bytes after the last line end";
  lines.pop_back();
  if (lines.size() != 10) return std::to_string(lines.size()) + " lines";
  double previous = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string where = "line " + std::to_string(k + 1) + ": ";
    std::string line = lines[k];
    if (line.empty() || line.back() != '\r') return where + "no CR before its LF";
    line.pop_back();
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() != 4) return where + std::to_string(fields.size()) + " fields";
    if (!WrittenScore(fields[1])) return where + "score \"" + fields[1] + "\"";
    const double value = ScoreValue(fields[1]);
    // Equal scores pass. The first line is exempt because previous starts at 0, which a score of
    // 120 would exceed.
    if (k > 0 && value > previous) return where + "a higher score than the line before";
    previous = value;
  }
  return "";
}

std::vector<std::string> LeftBehind(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name != ScoreFile && name.rfind(ScoreFile, 0) == 0) names.push_back(name);
  }
  // Directory order is unspecified, and callers compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kelvarin::testing
