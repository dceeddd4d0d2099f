// Eight games keeping one score file (--scores), their initials entered at
// the same moment. Fault: each game reads the table, adds its entry and
// writes the table back while the others do the same. Expected: every
// game's entry is in the table the last one leaves, ten whole records, in
// every round.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <barrier>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "played_game.h"
#include "score_table.h"
#include "scores/score_file.h"
#include "support/harness_client.h"

namespace kelvarin::testing {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr int Games = 8;
constexpr int Rounds = 3;

TEST(SharedScoreFileTest, GamesThatEndTogetherAllKeepTheirEntries) {
  std::string pattern = (fs::temp_directory_path() / "kelvarin-shared-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path shared = fs::path(pattern) / ScoreFile;
  for (int round = 0; round < Rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    fs::remove(shared);
    HarnessOptions options;
    options.arguments = {"--scores", shared.string()};
    std::vector<std::unique_ptr<HarnessClient>> games;
    std::vector<std::string> initials;
    for (int k = 0; k < Games; ++k) {
      games.push_back(std::make_unique<HarnessClient>(options));
      StartLevel(*games.back());
      LoseWithAScore(*games.back());
      ASSERT_TRUE(InitialsAsked(*games.back())) << "game " << k;
      initials.emplace_back(3, static_cast<char>('A' + k));
    }
    // All type their initials, then all run at once: each enters its score
    // as the third initial comes.
    std::barrier start(Games);
    std::vector<std::thread> players;
    for (int k = 0; k < Games; ++k)
      players.emplace_back([&, k] {
        games[k]->Send("text " + initials[k]);
        start.arrive_and_wait();
        games[k]->Run(1000);
      });
    for (std::thread& player : players) player.join();

    const std::string table = Contents(shared);
    EXPECT_EQ(TableFault(table), "");
    std::vector<std::string> names;
    for (const Row& row : Rows(table)) names.push_back(row.name);
    for (const std::string& name : initials)
      EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
          << name << " kept; the table holds " << ::testing::PrintToString(names);
  }
  fs::remove_all(pattern);
}

}  // namespace
}  // namespace kelvarin::testing
