// Writes the seed inputs of the score-file, harness and recording fuzzers,
// made by the game's own code: a default score file, one with entries
// inserted, one of ten half points (245 bytes, whose new score of 0 stays
// out of the table although the halves are written as 0), a script that
// uses every harness command, and a recording. The picture and font seeds are the
// resource files the build makes.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "game/game.h"
#include "platform/strings.h"
#include "scores/score_file.h"
#include "scores/top_ten.h"
#include "support/fake_device.h"

namespace {

void Copy(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
}

constexpr const char* HarnessSeed =
    "run 100\nkey q\nkey F1\nkey Space\ntext Hello!\nmove 10 300\npress left\npress right\n"
    "pixel 3 4\npixel 639 349 1\ndump page.bin 1\nshot shot.png\nconsole console.txt\n"
    "shown\nmouse\ntones\nclock\nstate\n# a comment\n\nrun 5\nbogus 1 2\nquit\n";

constexpr const char* RecordingSeed =
    "# Kelvarin 1.0.0, a game recorded on the window host\n"
    "# started at --clock 09:59:58 --date 02-29-2024\n"
    "run 4000\nkey Enter\nrun 100\nmove 320 175\npress left\nrun 1000\ntext abc\n"
    "press right\nrun 2147483647\nrun 2147483647\n# end exit 0\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace kelvarin;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string corpus = argv[1];
  if (chdir(corpus.c_str()) != 0) return 1;
  std::ofstream("harness/commands") << HarnessSeed;
  std::ofstream("replay/commands") << HarnessSeed;
  std::ofstream("replay/recording") << RecordingSeed;

  std::remove(ScoreFile);
  EnsureScoreFile();
  Copy(ScoreFile, "scores/default");
  testing::FakeDevice device;
  Machine pc(device);
  Game game(pc);
  for (int k = 1; k <= 4; ++k) {
    game.state.score = 250.0 * k;
    game.state.level = k;
    InsertScore(game, std::string(1, static_cast<char>('A' + k)) + "Z");
  }
  Copy(ScoreFile, "scores/played");
  // Written field by field: the game itself writes every score as a whole
  // number.
  std::string bytes;
  for (int k = 0; k < 10; ++k) {
    std::string line;
    for (std::string field : {std::string("ABC"), std::string(" 0.5"),
                              std::string(k < 5 ? " 10" : " 1"), std::string("01-01-2000")}) {
      ScrambleText(field, ScoreKey());
      line += (line.empty() ? "" : ",") + field;
    }
    bytes += line + "\r\n";
  }
  std::ofstream("scores/halves", std::ios::binary) << bytes;
  std::remove(ScoreFile);
  return 0;
}
