// Any bytes as the score file: reading it gives ten records, a new score is
// inserted among them and the file rewritten, and the rewritten file reads
// back as the table that was written.
#include <cstdint>
#include <cstdlib>

#include "fuzz_scratch.h"
#include "game/game.h"
#include "scores/score_file.h"
#include "scores/top_ten.h"
#include "support/fake_device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvarin;
  fuzzing::EnterScratchFolder();
  fuzzing::WriteInput(ScoreFile, data, size);
  static testing::FakeDevice device;
  static Machine pc(device);
  static Game game(pc);
  (void)ReadTenthScore();
  game.state.score = size % 7 == 0 ? 0 : static_cast<double>(size * 37 % 20000);
  game.state.level = static_cast<int>(size % 50);
  InsertScore(game, "ABC");
  const TopTen written = ReadScoreFile();
  bool found = game.state.score < written[9].value;
  for (const ScoreRecord& record : written)
    if (record.value == game.state.score && record.name == "ABC") found = true;
  if (!found) std::abort();  // a qualifying score must be among the ten
  for (int k = 1; k < 10; ++k)
    if (written[k - 1].value < written[k].value) std::abort();  // highest first
  return 0;
}
