// The score file KELVARIN.SCR: ten CR LF lines of four comma-separated fields,
// each field scrambled with ScoreKey.
#pragma once

#include <array>
#include <functional>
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
// given); a disk that gives it the empty name has none. A table the disk
// keeps in memory (one that could not be saved) is read in its place.
void EnsureScoreFile(const Disk& disk = {});
double ReadTenthScore(const Disk& disk = {});
TopTen ReadScoreFile(const Disk& disk = {});
// False when the file was not replaced.
bool WriteScoreFile(const TopTen& table, const Disk& disk = {});
// Reads the table, changes it and writes it back, all under the score
// file's lock, so that games that end at one moment each keep their entry.
// A table that cannot be saved (a full or read-only disk, a score file that
// is no regular file, no score file at all) is told on standard error and
// kept in the disk's memory, where every later read finds it.
void UpdateScoreFile(Disk& disk, const std::function<TopTen(const TopTen&)>& change);
// The same for the file's bytes in memory: ReadScoreFile reads its records
// as ReadScoreBytes does, and WriteScoreFile writes ScoreFileBytes.
TopTen ReadScoreBytes(std::string_view bytes);
std::string ScoreFileBytes(const TopTen& table);

}  // namespace kelvarin
