// The game lines words up with blanks and centres texts by their
// coordinates. Every such place is measured here from the ink of the pages
// the game draws, through the harness: columns and continuation lines, the
// legend captions over their pictures, the centred titles and prompts, and
// the maker's name over its blanks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/harness_client.h"

namespace kelvarin::testing {
namespace {

constexpr int Width = 640;
// Every text measured here lies over the columns of the board.
constexpr int BoardLeft = 66;
constexpr int BoardRight = 611;
constexpr int Blue = 1;
constexpr int LightRed = 12;
constexpr int Yellow = 14;
constexpr int White = 15;

enum class Page {
  Menu,
  Maker,
  Directions1,
  Directions2,
  Directions3a,
  Directions3b,
  Directions4,
  Directions5,
  Directions6
};

using Pixels = std::vector<unsigned char>;

// Every page, drawn once: the options menu, the maker page and the seven
// steps of the directions, reached as a player reaches them.
const std::map<Page, Pixels>& Pages() {
  static const std::map<Page, Pixels> pages = [] {
    std::map<Page, Pixels> shown;
    HarnessClient game;
    game.Run(3000);
    game.Send("press left");
    game.Run(2000);
    game.Send("key o");
    game.Run(500);
    shown[Page::Menu] = game.Dump();
    game.Send("key g");
    game.Run(500);
    shown[Page::Maker] = game.Dump();
    game.Send("key Space");
    game.Run(500);
    game.Send("key r");
    game.Run(500);
    game.Send("key d");
    for (Page page : {Page::Directions1, Page::Directions2, Page::Directions3a, Page::Directions3b,
                      Page::Directions4, Page::Directions5, Page::Directions6}) {
      game.Run(500);
      shown[page] = game.Dump();
      game.Send("key Space");
    }
    return shown;
  }();
  return pages;
}

int At(const Pixels& page, int x, int y) { return page[static_cast<std::size_t>(y * Width + x)]; }

struct Span {
  int first, last;
  double Centre() const { return (first + last) / 2.0; }
};

// The columns x1..x2 holding colour in the rows y1..y2, in runs: a run of
// at least `gap` empty columns parts two of them.
template <typename Ink>
std::vector<Span> Runs(const Pixels& page, int y1, int y2, int x1, int x2, Ink ink, int gap) {
  std::vector<Span> runs;
  int empty = gap;
  for (int x = x1; x <= x2; ++x) {
    bool painted = false;
    for (int y = y1; y <= y2 && !painted; ++y) painted = ink(At(page, x, y));
    if (!painted) {
      ++empty;
      continue;
    }
    if (empty >= gap || runs.empty())
      runs.push_back({x, x});
    else
      runs.back().last = x;
    empty = 0;
  }
  return runs;
}

// Words are parted by a blank, letters never by as much: seven empty
// columns part two words.
constexpr int WordGap = 7;

// The board and the key bar under it span the same columns.
Span BoardColumns(const Pixels& page) {
  return Runs(page, 26, 26, 0, Width - 1, [](int c) { return c == Blue; }, 1).front();
}

// One word of a text line on a page: the line's top row, its colour, and
// which word counted from the left (-1: the whole line). A title's rows
// take in its underline.
struct Word {
  int y;
  int colour;
  int index;
  bool underlined = false;
  int from = BoardLeft;  // the first column looked at: right of a picture beside the line
};

Span Measure(const Pixels& page, const Word& w) {
  const int bottom = w.y + (w.underlined ? 14 : 12);
  const std::vector<Span> words =
      Runs(page, w.y + 3, bottom, w.from, BoardRight, [&](int c) { return c == w.colour; }, WordGap);
  if (words.empty()) return {0, -1};
  if (w.index < 0) return {words.front().first, words.back().last};
  if (w.index >= static_cast<int>(words.size())) return {0, -1};
  return words[static_cast<std::size_t>(w.index)];
}

// What a word is lined up with or centred on.
enum class Over { Nothing, Board, MenuPanel, Picture0, Picture1, Picture2, Picture3, Picture4, Picture5 };

Span Reference(const Pixels& page, Over over) {
  if (over == Over::Board) return BoardColumns(page);
  if (over == Over::MenuPanel)
    return Runs(page, 75, 75, BoardLeft, BoardRight, [](int c) { return c == LightRed; }, Width).front();
  // The legend pictures of the third page stand side by side in rows 129..154.
  const std::vector<Span> pictures =
      Runs(page, 129, 154, BoardLeft, BoardRight, [](int c) { return c != Blue; }, 1);
  const auto n = static_cast<std::size_t>(static_cast<int>(over) - static_cast<int>(Over::Picture0));
  return n < pictures.size() ? pictures[n] : Span{0, -1};
}

enum class Rule {
  Column,      // the words' first ink columns within the tolerance of each other
  Centred,     // the word's ink centred on the reference within the tolerance
  EndsBefore,  // the yellow word ends 1 to one blank's columns before the white word
};

struct LayoutCase {
  const char* name;
  Page page;
  Rule rule;
  std::vector<Word> words;
  Over over;
  double tolerance;
};
// Names the case in the test list.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

Word Text(int y, int index) { return {y, White, index}; }
// The cross pipe and the sink stand at the left of their lines, up to x 143.
Word BesidePicture(int y) { return {y, White, 0, false, 144}; }

std::vector<Word> Lines(int firstY, int count, int index) {
  std::vector<Word> words;
  for (int i = 0; i < count; ++i) words.push_back(Text(firstY + 15 * i, index));
  return words;
}

const std::vector<LayoutCase> LayoutCases = {
    // the third directions page, first lower half: the labels' explanations
    // go on under their first words
    {"WaterWellItOverOnce", Page::Directions3a, Rule::Column, {Text(170, 2), Text(185, 0)}, Over::Nothing, 1},
    {"HoleThereOverItsThreeLines", Page::Directions3a, Rule::Column,
     {Text(205, 1), Text(220, 0), Text(235, 0), Text(250, 0)}, Over::Nothing, 1},
    {"DirectionalTheOverTheArrows", Page::Directions3a, Rule::Column, {Text(270, 1), Text(285, 1)},
     Over::Nothing, 1},
    // second lower half
    {"BonusPipesBonusOverYou", Page::Directions3b, Rule::Column, {Text(170, 2), Text(185, 2)},
     Over::Nothing, 1},
    {"CrossPipesLines", Page::Directions3b, Rule::Column, {BesidePicture(212), BesidePicture(227)},
     Over::Nothing, 1},
    {"SinkLines", Page::Directions3b, Rule::Column, {BesidePicture(260), BesidePicture(275)},
     Over::Nothing, 1},
    // the scoring table
    {"PointsColumn", Page::Directions5, Rule::Column, Lines(60, 8, 1), Over::Nothing, 1},
    {"ColonColumn", Page::Directions5, Rule::Column, Lines(60, 8, 2), Over::Nothing, 1},
    // the legend captions, each over its picture
    {"CaptionPipe", Page::Directions3a, Rule::Centred, {Text(95, 0)}, Over::Picture0, 3},
    {"CaptionWater", Page::Directions3a, Rule::Centred, {Text(95, 1)}, Over::Picture1, 3},
    {"CaptionHole", Page::Directions3a, Rule::Centred, {Text(95, 2)}, Over::Picture2, 3},
    {"CaptionDirection", Page::Directions3a, Rule::Centred, {Text(95, 3)}, Over::Picture3, 3},
    {"CaptionBonus", Page::Directions3a, Rule::Centred, {Text(95, 4)}, Over::Picture4, 3},
    {"CaptionTub", Page::Directions3a, Rule::Centred, {Text(95, 5)}, Over::Picture5, 3},
    {"CaptionLink", Page::Directions3a, Rule::Centred, {Text(108, 0)}, Over::Picture0, 3},
    {"CaptionWell", Page::Directions3a, Rule::Centred, {Text(108, 1)}, Over::Picture1, 3},
    {"CaptionDirectionPipe", Page::Directions3a, Rule::Centred, {Text(108, 2)}, Over::Picture3, 3},
    {"CaptionBonusPipe", Page::Directions3a, Rule::Centred, {Text(108, 3)}, Over::Picture4, 3},
    // centred by their coordinates
    {"DirectionsTitle", Page::Directions1, Rule::Centred, {{30, Yellow, -1, true}}, Over::Board, 4},
    {"ContinuePrompt", Page::Directions1, Rule::Centred, {Text(328, -1)}, Over::Board, 4},
    {"ReturnPrompt", Page::Directions6, Rule::Centred, {Text(328, -1)}, Over::Board, 4},
    {"OptionsMenuTitle", Page::Menu, Rule::Centred, {{43, Yellow, -1}}, Over::MenuPanel, 4},
    // the maker's name over the first line's 24 blanks
    {"MakerNameOverItsBlanks", Page::Maker, Rule::EndsBefore, {{60, Yellow, -1}, Text(60, 0)},
     Over::Nothing, 1},
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, KeepsItsPlace) {
  const LayoutCase& c = GetParam();
  const Pixels& page = Pages().at(c.page);
  std::vector<Span> spans;
  for (const Word& w : c.words) {
    spans.push_back(Measure(page, w));
    ASSERT_LE(spans.back().first, spans.back().last) << "no word " << w.index << " at y " << w.y;
  }
  switch (c.rule) {
    case Rule::Column: {
      std::string columns;
      int low = spans[0].first, high = spans[0].first;
      for (const Span& s : spans) {
        low = std::min(low, s.first), high = std::max(high, s.first);
        columns += " " + std::to_string(s.first);
      }
      EXPECT_LE(high - low, c.tolerance) << "first ink columns" << columns;
      break;
    }
    case Rule::Centred: {
      const Span reference = Reference(page, c.over);
      ASSERT_LE(reference.first, reference.last) << "nothing to centre on";
      EXPECT_LE(std::abs(spans[0].Centre() - reference.Centre()), c.tolerance)
          << "ink " << spans[0].first << ".." << spans[0].last << " over " << reference.first << ".."
          << reference.last;
      break;
    }
    case Rule::EndsBefore: {
      // The white text begins after 24 blanks from x 87: that gives the blank.
      const double blank = (spans[1].first - 87) / 24.0;
      const int empty = spans[1].first - spans[0].last - 1;
      EXPECT_GE(empty, 1) << "the name runs into the text";
      EXPECT_LE(empty, blank * c.tolerance) << "the name ends at " << spans[0].last
                                            << ", the text begins at " << spans[1].first;
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, LayoutTest, ::testing::ValuesIn(LayoutCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& c) {
                           return std::string(c.param.name);
                         });

}  // namespace
}  // namespace kelvarin::testing
