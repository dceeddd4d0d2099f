// The game's keys are written once (src/program/keys.txt); --help and the
// page's table are made from it, and the README's table and the manual
// page's KEYS must say the same: each key, in the same order, with the same
// words.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "program/keys_table.h"

namespace kelvarin::testing {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Without(std::string text, char c) {
  std::erase(text, c);
  return text;
}

// The rows of the markdown table that starts at the header "| key | what
// it does |", with its code marks taken off.
Rows ReadmeRows(const std::vector<std::string>& lines) {
  Rows rows;
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != "| key | what it does |") ++i;
  for (i += 2; i < lines.size() && lines[i].starts_with("| "); ++i) {
    const std::string& line = lines[i];
    const std::size_t middle = line.find(" | ", 2);
    if (middle == std::string::npos || !line.ends_with(" |")) break;
    rows.emplace_back(Without(Trimmed(line.substr(2, middle - 2)), '`'),
                      Without(Trimmed(line.substr(middle + 3, line.size() - middle - 5)), '`'));
  }
  return rows;
}

// A line of the manual page as it reads: a font macro's words (.B, .I, or
// .BR, .IR and the like, which join theirs), quotes and escapes taken off.
std::string ManText(const std::string& line) {
  std::string text = line;
  bool joined = false;
  if (text.starts_with(".")) {
    const std::size_t space = text.find(' ');
    joined = space == 3;
    text = space == std::string::npos ? "" : text.substr(space + 1);
  }
  std::string read;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == '\\' && i + 1 < text.size()) {
      read += text[++i];
    } else if (c != ' ' || quoted || !joined) {
      read += c;
    }
  }
  return read;
}

// The entries of the manual page's KEYS section: .TP, the key in bold, then
// what it does up to the next entry or section.
Rows ManRows(const std::vector<std::string>& lines) {
  Rows rows;
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != ".SH KEYS") ++i;
  for (++i; i + 1 < lines.size() && lines[i] == ".TP";) {
    std::string key = ManText(lines[i + 1]), does;
    for (i += 2; i < lines.size() && lines[i] != ".TP" && !lines[i].starts_with(".SH"); ++i)
      does += (does.empty() ? "" : " ") + ManText(lines[i]);
    rows.emplace_back(key, does);
  }
  return rows;
}

Rows TableRows() {
  Rows rows;
  for (const KeyHelp& key : KeysTable) rows.emplace_back(key.key, key.does);
  return rows;
}

TEST(KeysDocuments, TheReadmeTableIsTheKeysTable) {
  EXPECT_EQ(ReadmeRows(FileLines(KELVARIN_SOURCE_DIR "/README.md")), TableRows());
}

TEST(KeysDocuments, TheManualPageSaysWhatTheKeysTableSays) {
  const Rows table = TableRows();
  const Rows man = ManRows(FileLines(KELVARIN_SOURCE_DIR "/packaging/kelvarin.6.in"));
  ASSERT_EQ(man.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(man[i].first, table[i].first);
    // A sentence: its first letter a capital, and it may go on.
    std::string sentence = table[i].second;
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    EXPECT_TRUE(man[i].second.starts_with(sentence)) << man[i].second << "\nnot: " << sentence;
  }
}

}  // namespace
}  // namespace kelvarin::testing
