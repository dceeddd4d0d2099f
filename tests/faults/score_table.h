// Score files as bytes: making them for a test, reading them back, and
// judging whether they are a table the game could have written.
#pragma once

#include <string>
#include <vector>

namespace kelvarin::testing {

// One record in plain text.
struct Row {
  std::string name, score, level, date;
  bool operator==(const Row&) const = default;
};

// The file bytes of rows, scrambled, as the game writes them.
std::string TableBytes(const std::vector<Row>& rows);
// Ten default records as start-up makes them.
std::string DefaultTableBytes();

// The records of a file's lines, unscrambled: each line split at its
// commas and cut at its CR LF. Lines of another shape are left out.
std::vector<Row> Rows(const std::string& bytes);

// What keeps the bytes from being a whole table: ten CR LF lines of four
// fields with nothing after them, every score a whole number as the game
// writes it ("0", " 120", "-40"), highest first. Empty when nothing does.
std::string TableFault(const std::string& bytes);

// The folder's entries whose names begin with the score file's name but
// are not it: what a write of the table may leave behind. Sorted.
std::vector<std::string> LeftBehind(const std::string& folder);

}  // namespace kelvarin::testing
