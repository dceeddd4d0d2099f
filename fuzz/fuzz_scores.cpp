// Any bytes as the score file: reading them gives ten records, a new score
// is inserted among them, and the bytes written for the new table read back
// as that table. ReadScoreFile and WriteScoreFile read and write the file
// through the same records and bytes. Whether the new score must be among
// the ten is the game's own rule: it reaches the tenth score of the table
// as read (the scores written may round, " 0.5" to " 0").
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scores/score_file.h"
#include "scores/top_ten.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvarin;
  const TopTen table = ReadScoreBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  const double score = size % 7 == 0 ? 0 : static_cast<double>(size * 37 % 20000);
  const std::string scoreText = score < 0 ? "-" : " " + std::to_string(static_cast<long>(score));
  const TopTen inserted = WithNewEntry(table, {"ABC", scoreText, " 3", "01-01-2000", score});
  const TopTen written = ReadScoreBytes(ScoreFileBytes(inserted));
  bool found = score < table[9].value;
  for (const ScoreRecord& record : written)
    if (record.value == score && record.name == "ABC") found = true;
  if (!found) std::abort();  // a qualifying score must be among the ten
  for (int k = 1; k < 10; ++k)
    if (written[k - 1].value < written[k].value) std::abort();  // highest first
  for (int k = 0; k < 10; ++k)
    if (written[k].name != inserted[k].name) std::abort();  // the bytes hold the table
  return 0;
}
