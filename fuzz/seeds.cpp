// Writes the seed inputs of the score-file and harness fuzzers, made by the
// game's own code: a default score file, one with entries inserted, and a
// script that uses every harness command. The picture and font seeds are the
// resource files the build makes.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "game/game.h"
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
  std::remove(ScoreFile);
  return 0;
}
