// The game lines words up with blanks and centres texts by their
// coordinates. Every such place is measured here from the ink of the pages
// the game draws, through the harness: columns and continuation lines, the
// legend captions over their pictures, the centred titles and prompts, and
// the maker's name over its blanks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screens/directions_text.h"
#include "screens/maker_text.h"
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
    game.Run(5000);  // the title and its moment on the monitor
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

// The board and the key bar under it span the same columns.
Span BoardColumns(const Pixels& page) {
  return Runs(
             page, 26, 26, 0, Width - 1, [](int c) { return c == Blue; }, 1)
      .front();
}

// A word of a text line on a page: the line's top row and its colour; the
// line's parts (parted by two blanks or more) and the words of each part
// are counted from the left from 0, or from the right from -1. A title's
// rows take in its underline.
constexpr int WholeLine = 1000;
struct Word {
  int y;
  int colour;
  int part = WholeLine;
  int word = WholeLine;         // WholeLine: the whole part
  std::vector<int> words = {};  // how many words each part holds
  bool underlined = false;
  int from = BoardLeft;  // the first column looked at: right of a picture beside the line
};

// The parts of a text parted by two blanks or more, and the number of
// words of each.
std::vector<int> WordsOfParts(std::string_view text) {
  std::vector<int> words;
  int blanks = 2;
  for (char c : text) {
    if (c == ' ') {
      ++blanks;
      continue;
    }
    if (blanks >= 2)
      words.push_back(1);
    else if (blanks == 1)
      ++words.back();
    blanks = 0;
  }
  return words;
}

// Parts runs of ink into `count` groups at their widest gaps.
std::vector<Span> Group(const std::vector<Span>& runs, std::size_t count) {
  if (runs.size() < count || count == 0) return {};
  std::vector<std::size_t> gaps(runs.size() - 1);
  for (std::size_t i = 0; i < gaps.size(); ++i) gaps[i] = i;
  std::stable_sort(gaps.begin(), gaps.end(), [&](std::size_t a, std::size_t b) {
    return runs[a + 1].first - runs[a].last > runs[b + 1].first - runs[b].last;
  });
  gaps.resize(count - 1);
  std::sort(gaps.begin(), gaps.end());
  std::vector<Span> groups = {runs.front()};
  for (std::size_t i = 1; i < runs.size(); ++i) {
    if (std::binary_search(gaps.begin(), gaps.end(), i - 1))
      groups.push_back(runs[i]);
    else
      groups.back().last = runs[i].last;
  }
  return groups;
}

// Index i of n counted from the left, or from the right when negative.
int Nth(int i, std::size_t n) { return i < 0 ? static_cast<int>(n) + i : i; }

// The line's ink parted at its widest gaps: first into the parts the text
// parts with two blanks or more, then a part into its words. Two blanks are
// wider than any gap inside a part, and inside a part of small letters and
// digits a blank is wider than any gap inside a word.
Span Measure(const Pixels& page, const Word& w) {
  const int bottom = w.y + (w.underlined ? 14 : 12);
  std::vector<Span> runs = Runs(
      page, w.y + 3, bottom, w.from, BoardRight, [&](int c) { return c == w.colour; }, 1);
  if (runs.empty()) return {0, -1};
  if (w.part == WholeLine) return {runs.front().first, runs.back().last};
  const std::vector<Span> parts = Group(runs, w.words.size());
  const int part = Nth(w.part, parts.size());
  if (part < 0 || part >= static_cast<int>(parts.size())) return {0, -1};
  const Span& p = parts[static_cast<std::size_t>(part)];
  if (w.word == WholeLine) return p;
  std::erase_if(runs, [&](const Span& r) { return r.first < p.first || r.last > p.last; });
  const std::vector<Span> words =
      Group(runs, static_cast<std::size_t>(w.words[static_cast<std::size_t>(part)]));
  const int word = Nth(w.word, words.size());
  if (word < 0 || word >= static_cast<int>(words.size())) return {0, -1};
  return words[static_cast<std::size_t>(word)];
}

// What a word is lined up with or centred on.
enum class Over {
  Nothing,
  Board,
  MenuPanel,
  Picture0,
  Picture1,
  Picture2,
  Picture3,
  Picture4,
  Picture5
};

Span Reference(const Pixels& page, Over over) {
  if (over == Over::Board) return BoardColumns(page);
  if (over == Over::MenuPanel)
    return Runs(
               page, 75, 75, BoardLeft, BoardRight, [](int c) { return c == LightRed; }, Width)
        .front();
  // The legend pictures of the third page stand side by side in rows 129..154.
  const std::vector<Span> pictures = Runs(
      page, 129, 154, BoardLeft, BoardRight, [](int c) { return c != Blue; }, 1);
  const auto n =
      static_cast<std::size_t>(static_cast<int>(over) - static_cast<int>(Over::Picture0));
  return n < pictures.size() ? pictures[n] : Span{0, -1};
}

enum class Rule {
  Column,      // the words' first ink columns within the tolerance of each other
  Centred,     // the word's ink centred on the reference within the tolerance
  EndsBefore,  // the yellow word ends half a blank to one blank before the white word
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

// A part of a line, or one word of a part.
Word Part(const PageLine& line, int part, int word = WholeLine) {
  return {line.y, White, part, word, WordsOfParts(line.text)};
}
// The cross pipe and the sink stand at the left of their lines, up to x 143.
Word BesidePicture(const PageLine& line) {
  return {line.y, White, 0, WholeLine, WordsOfParts(line.text), false, 144};
}
Word Whole(int y, int colour, bool underlined = false) {
  return {y, colour, WholeLine, WholeLine, {}, underlined};
}

// The same word of each line: the word `word` of the part `part`.
std::vector<Word> Column(std::span<const PageLine> lines, int part, int word) {
  std::vector<Word> words;
  for (const PageLine& line : lines) words.push_back(Part(line, part, word));
  return words;
}

// The tolerances: aligned columns and continuation lines within a pixel,
// captions centred over their pictures within 3, centred titles and prompts
// within 4, the maker's name ending within one blank of the white text.
constexpr double Aligned = 1;
constexpr double OverPicture = 3;
constexpr double CentredText = 4;
constexpr double OneBlank = 1;

// A few places ask more than any one set of widths can give while every
// text stays inside its box (see tools/fonts/font_layout.cpp); they are held
// to what the fonts reach, so that the layout cannot slip back:
// - the first caption line: its blanks put "Bonus" and "Tub" where the
//   columns of the third page and the capitals of the dialog lines leave
//   them;
// - "Well": its five blanks after "Link" ask for nearly twice the blank its
//   22 blanks before "Pipe" allow;
// - the directions title starts at the same x as the title of the last
//   page, which is ten characters longer, and its capitals are those of the
//   dialog lines, which must stay inside their panels;
// - the return prompt and the continue prompt start 10 pixels apart, and
//   their centres could both meet the key bar's only with small letters
//   wider than the directions lines leave room for.
constexpr double FirstCaptionLineReach = 6;
constexpr double WellReach = 11;
constexpr double DirectionsTitleReach = 33.5;
constexpr double ReturnPromptReach = 13.5;

// clang-format off: one case a line or two, as a table.
const std::vector<LayoutCase> LayoutCases = {
    // the third directions page, first lower half: the labels' explanations
    // go on under their first words
    {"WaterWellItOverOnce",
     Page::Directions3a,
     Rule::Column,
     {Part(Page3aLines[0], 1), Part(Page3aLines[1], 0)},
     Over::Nothing,
     Aligned},
    {"HoleThereOverItsThreeLines",
     Page::Directions3a,
     Rule::Column,
     {Part(Page3aLines[2], 1), Part(Page3aLines[3], 0), Part(Page3aLines[4], 0),
      Part(Page3aLines[5], 0)},
     Over::Nothing,
     Aligned},
    {"DirectionalTheOverTheArrows",
     Page::Directions3a,
     Rule::Column,
     {Part(Page3aLines[6], 1), Part(Page3aLines[7], 1)},
     Over::Nothing,
     Aligned},
    // second lower half
    {"BonusPipesBonusOverYou",
     Page::Directions3b,
     Rule::Column,
     {Part(Page3bLines[0], 1), Part(Page3bLines[1], 1)},
     Over::Nothing,
     Aligned},
    {"CrossPipesLines",
     Page::Directions3b,
     Rule::Column,
     {BesidePicture(Page3bLines[2]), BesidePicture(Page3bLines[3])},
     Over::Nothing,
     Aligned},
    {"SinkLines",
     Page::Directions3b,
     Rule::Column,
     {BesidePicture(Page3bLines[4]), BesidePicture(Page3bLines[5])},
     Over::Nothing,
     Aligned},
    // the scoring table: "Points" and ":" end the part before the last
    {"PointsColumn", Page::Directions5, Rule::Column,
     Column(std::span(Page5Lines).first(8), -2, -2), Over::Nothing, Aligned},
    {"ColonColumn", Page::Directions5, Rule::Column, Column(std::span(Page5Lines).first(8), -2, -1),
     Over::Nothing, Aligned},
    // the legend captions, each over its picture
    {"CaptionPipe",
     Page::Directions3a,
     Rule::Centred,
     {Part(Page3UpperLines[2], 0)},
     Over::Picture0,
     OverPicture},
    {"CaptionWater",
     Page::Directions3a,
     Rule::Centred,
     {Part(Page3UpperLines[2], 1)},
     Over::Picture1,
     OverPicture},
    {"CaptionHole",
     Page::Directions3a,
     Rule::Centred,
     {Part(Page3UpperLines[2], 2)},
     Over::Picture2,
     OverPicture},
    {"CaptionDirection",
     Page::Directions3a,
     Rule::Centred,
     {Part(Page3UpperLines[2], 3)},
     Over::Picture3,
     OverPicture},
    {"CaptionBonus",
     Page::Directions3a,
     Rule::Centred,
     {Part(Page3UpperLines[2], 4)},
     Over::Picture4,
     FirstCaptionLineReach},
    {"CaptionTub",
     Page::Directions3a,
     Rule::Centred,
     {Part(Page3UpperLines[2], 5)},
     Over::Picture5,
     FirstCaptionLineReach},
    {"CaptionLink",
     Page::Directions3a,
     Rule::Centred,
     {Part(Page3UpperLines[3], 0)},
     Over::Picture0,
     OverPicture},
    {"CaptionWell",
     Page::Directions3a,
     Rule::Centred,
     {Part(Page3UpperLines[3], 1)},
     Over::Picture1,
     WellReach},
    {"CaptionDirectionPipe",
     Page::Directions3a,
     Rule::Centred,
     {Part(Page3UpperLines[3], 2)},
     Over::Picture3,
     OverPicture},
    {"CaptionBonusPipe",
     Page::Directions3a,
     Rule::Centred,
     {Part(Page3UpperLines[3], 3)},
     Over::Picture4,
     OverPicture},
    // centred by their coordinates
    {"DirectionsTitle",
     Page::Directions1,
     Rule::Centred,
     {Whole(PageTitleY, Yellow, true)},
     Over::Board,
     DirectionsTitleReach},
    {"ContinuePrompt",
     Page::Directions1,
     Rule::Centred,
     {Whole(PromptY, White)},
     Over::Board,
     CentredText},
    {"ReturnPrompt",
     Page::Directions6,
     Rule::Centred,
     {Whole(PromptY, White)},
     Over::Board,
     ReturnPromptReach},
    {"OptionsMenuTitle",
     Page::Menu,
     Rule::Centred,
     {Whole(43, Yellow)},
     Over::MenuPanel,
     CentredText},
    // the maker's name over the first line's 24 blanks
    {"MakerNameOverItsBlanks",
     Page::Maker,
     Rule::EndsBefore,
     {Whole(MakerY[0], Yellow), Whole(MakerY[0], White)},
     Over::Nothing,
     OneBlank},
};
// clang-format on

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, KeepsItsPlace) {
  const LayoutCase& c = GetParam();
  const Pixels& page = Pages().at(c.page);
  std::vector<Span> spans;
  for (const Word& w : c.words) {
    spans.push_back(Measure(page, w));
    ASSERT_LE(spans.back().first, spans.back().last) << "no such word at y " << w.y;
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
          << "ink " << spans[0].first << ".." << spans[0].last << " over " << reference.first
          << ".." << reference.last;
      break;
    }
    case Rule::EndsBefore: {
      // The white text begins after 24 blanks from x 87: that gives the blank.
      const double blank = (spans[1].first - 87) / 24.0;
      const int empty = spans[1].first - spans[0].last - 1;
      EXPECT_GE(empty, blank / 2) << "the name runs into the text";
      EXPECT_LE(empty, blank * c.tolerance)
          << "the name ends at " << spans[0].last << ", the text begins at " << spans[1].first;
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
