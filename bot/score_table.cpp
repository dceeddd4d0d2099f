/*
 * Reads the score file strictly and checks that a finished game changed it as it should.
 * ReadScoreTable splits the text into lines and fields, unscrambles and tests each field, and
 * returns either ten records in falling order or a problem with no records. CheckGameEntered
 * compares two such tables, and relies on a table without a problem being full.
 */
#include "score_table.h"

#include <algorithm>
#include <cctype>

namespace kelvarin::bot {

namespace {

constexpr std::size_t RecordCount = 10;
constexpr std::size_t FieldCount = 4;

// Empty parts are kept, so "a,,b" gives three and an empty text gives one. The separator must not
// be empty, or the loop would not move on.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
    parts.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  parts.push_back(text.substr(from));
  return parts;
}

// The empty text needs its own test, as all_of is true for it. The unsigned char keeps isdigit
// within the values it accepts.
bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char ch) { return std::isdigit(ch); });
}

// A number as the game writes one: a blank or a minus sign, then digits;
// the default records hold a bare "0".
bool NumberText(const std::string& text) {
  // So " 12" and "-5" pass, while "12" and a lone "-" do not.
  if (text == "0") return true;
  return text.size() >= 2 && (text[0] == ' ' || text[0] == '-') && AllDigits(text.substr(1));
}

bool NameText(const std::string& name) {
  if (name == "___" || name == "???") return true;
  if (name.empty() || name.size() > 3) return false;
  // Codes 48 to 122 without the small letters: "A1" passes, a name with a blank or comma does not.
  return std::all_of(name.begin(), name.end(),
                     [](unsigned char ch) { return ch >= 48 && ch <= 122 && !std::islower(ch); });
}

// Tests the form alone, two, two and four digits with dashes between, not whether such a day
// exists.
bool DateText(const std::string& date) {
  if (date == "--/--/---") return true;
  return date.size() == 10 && date[2] == '-' && date[5] == '-' && AllDigits(date.substr(0, 2)) &&
         AllDigits(date.substr(3, 2)) && AllDigits(date.substr(6));
}

std::string RecordProblem(const ScoreRecord& record) {
  if (!NameText(record.name)) return "name `" + record.name + "`";
  if (!NumberText(record.score)) return "score `" + record.score + "`";
  if (!NumberText(record.level)) return "level `" + record.level + "`";
  if (!DateText(record.date)) return "date `" + record.date + "`";
  return "";
}

ScoreTable Invalid(const std::string& problem) { return {{}, problem}; }

std::vector<long long> Scores(const ScoreTable& table) {
  std::vector<long long> scores;
  for (const ScoreRecord& record : table.records) scores.push_back(record.points);
  return scores;
}

}  // namespace

// An empty key leaves the field as it is; any other must have eight characters, since i % 8 runs
// up to 7. With an ASCII key and text each scrambled byte has its top bit set, so it cannot look
// like a comma, CR or LF.
std::string Unscramble(const std::string& field, const std::string& key) {
  std::string plain = field;
  for (std::size_t i = 0; i < plain.size() && !key.empty(); ++i)
    plain[i] = static_cast<char>(plain[i] ^ (key[i % 8] ^ 0x80));
  return plain;
}

ScoreTable ReadScoreTable(const std::string& file, const std::string& key) {
  // The length is tested first because size() - 2 would wrap round on a shorter file.
  if (file.size() < 2 || file.substr(file.size() - 2) != "\r\n") return Invalid("the file does not end with CR LF");
  // The last CR LF is cut off, or Split would return an empty eleventh line.
  const std::vector<std::string> lines = Split(file.substr(0, file.size() - 2), "\r\n");
  if (lines.size() != RecordCount) return Invalid(std::to_string(lines.size()) + " lines instead of ten");
  ScoreTable table;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // Split while still scrambled, as the commas between fields are plain.
    const std::vector<std::string> fields = Split(lines[k], ",");
    const std::string where = "record " + std::to_string(k + 1) + ": ";
    if (fields.size() != FieldCount) return Invalid(where + std::to_string(fields.size()) + " fields");
    ScoreRecord record{Unscramble(fields[0], key), Unscramble(fields[1], key), Unscramble(fields[2], key),
                       Unscramble(fields[3], key), 0};
    if (const std::string problem = RecordProblem(record); !problem.empty()) return Invalid(where + problem);
    // RecordProblem has already made sure of the digits; stoll skips the leading blank.
    record.points = std::stoll(record.score);
    // Equal scores may stand next to each other.
    if (!table.records.empty() && record.points > table.records.back().points)
      return Invalid(where + "higher than the record above it");
    table.records.push_back(record);
  }
  return table;
}

std::string CheckGameEntered(const ScoreTable& before, const ScoreTable& after, long long score, int level,
                             const std::string& name) {
  if (!after.problem.empty()) return "score file: " + after.problem;
  if (!before.problem.empty()) return "";  // nothing to compare with
  // A tie with the tenth record is enough: if that holds 500, then 500 qualifies and 499 does not.
  // A score of 0 does not qualify even in a table of zeros.
  const bool qualifies = score != 0 && score >= before.records.back().points;
  if (!qualifies)
    return after.records == before.records ? "" : "the score file changed for a score that did not qualify";
  const ScoreRecord entry{name, " " + std::to_string(score), " " + std::to_string(level), "", score};
  const bool entered = std::any_of(after.records.begin(), after.records.end(), [&](const ScoreRecord& record) {
    // The date is left out of the match, as the caller does not supply one.
    return record.name == entry.name && record.score == entry.score && record.level == entry.level;
  });
  if (!entered) return "the game's entry " + name + entry.score + entry.level + " is not in the score file";
  // The old ten and the new score are sorted high to low and the lowest is dropped. Comparing
  // scores alone leaves the order of tied records open.
  std::vector<long long> expected = Scores(before);
  expected.push_back(score);
  std::sort(expected.rbegin(), expected.rend());
  expected.pop_back();
  return Scores(after) == expected ? "" : "the score file does not hold the ten best scores";
}

}  // namespace kelvarin::bot
