// The score file KELVARIN.SCR: ten CR LF lines of four comma-separated fields,
// each field scrambled with ScoreKey.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace kelvarin {

struct ScoreRecord {
  std::string name;
  std::string score;
  std::string level;
  std::string date;
  double value = 0;  // the numeric value of score, while the table is rebuilt
};

using TopTen = std::array<ScoreRecord, 10>;

extern const char* const ScoreFile;  // "KELVARIN.SCR"
const std::string& ScoreKey();

// The numeric value of a score text: the number after any leading blanks, 0
// when there is none.
double ScoreValue(const std::string& text);

// The score file is the one of that name on disk (the current folder unless
// given).
void EnsureScoreFile(const Disk& disk = {});
double ReadTenthScore(const Disk& disk = {});
TopTen ReadScoreFile(const Disk& disk = {});
void WriteScoreFile(const TopTen& table, const Disk& disk = {});
// The same for the file's bytes in memory: ReadScoreFile reads its records
// as ReadScoreBytes does, and WriteScoreFile writes ScoreFileBytes.
TopTen ReadScoreBytes(std::string_view bytes);
std::string ScoreFileBytes(const TopTen& table);

}  // namespace kelvarin
