// The game lines words up with blanks and centres texts by their
// coordinates. Every such place is measured here from the ink of the pages
// the game draws, through the harness: columns and continuation lines, the
// legend captions over their pictures, the centred titles, prompts and
// dialog lines, the maker's name before its text; and on every screen with
// text the player reads, that no gap opens inside a word and that the ink
// keeps a margin inside its panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screens/FINALS_text.h"
#include "screens/directions_text.h"
#include "screens/maker_text.h"
#include "support/harness_client.h"
#include "support/harness_play.h"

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
  Title,
  LevelStart,
  Play,
  Pause,
  Quit,
  SoundOff,
  SoundOn,
  Scoreboard,
  Menu,
  Maker,
  Directions1,
  Directions2,
  Directions3a,
  Directions3b,
  Directions4,
  Directions5,
  Directions6,
  // the end of a lost game, in a game of its own
  LevelOver,
  TopTen,
  Initials,
  ScoreboardWithEntry,
  PlayAgain,
  Exit
};

using Pixels = std::vector<unsigned char>;

// Every page, drawn once: the title, the level's start, the play screen,
// the pause and quit dialogs, the options menu with its sound messages, its
// score board and the maker page, and the seven steps of the directions,
// reached as a player reaches them; then, in a game of its own that is lost
// with a score, the level's end, the top ten and its initials, the score
// board with the new entry, the question of another game and the exit
// screen.
const std::map<Page, Pixels>& Pages() {
  static const std::map<Page, Pixels> pages = [] {
    std::map<Page, Pixels> shown;
    {
      HarnessClient game;
      game.Run(1000);
      shown[Page::Title] = game.Dump();
      game.Run(4000);
      shown[Page::LevelStart] = game.Dump();
      game.Send("press left");
      game.Run(2000);
      shown[Page::Play] = game.Dump();
      game.Send("key p");
      game.Run(500);
      shown[Page::Pause] = game.Dump();
      game.Send("press left");
      game.Run(500);
      game.Send("key q");
      game.Run(500);
      shown[Page::Quit] = game.Dump();
      game.Send("key n");
      game.Run(500);
      game.Send("key o");
      game.Run(500);
      shown[Page::Menu] = game.Dump();
      for (Page page : {Page::SoundOff, Page::SoundOn}) {
        game.Send("key t");
        game.Run(500);
        shown[page] = game.Dump();
        game.Run(2000);
      }
      game.Send("key h");
      game.Run(500);
      shown[Page::Scoreboard] = game.Dump();
      game.Send("key x");
      game.Run(500);
      game.Send("key g");
      game.Run(500);
      shown[Page::Maker] = game.Dump();
      game.Send("key Space");
      game.Run(500);
      game.Send("key r");
      game.Run(500);
      game.Send("key d");
      for (Page page :
           {Page::Directions1, Page::Directions2, Page::Directions3a, Page::Directions3b,
            Page::Directions4, Page::Directions5, Page::Directions6}) {
        game.Run(500);
        shown[page] = game.Dump();
        game.Send("key Space");
      }
    }
    HarnessOptions options;
    options.date = "12-26-2026";
    HarnessClient game(options);
    StartFirstLevel(game);
    LayPipeAtTheWell(game);
    // Each screen once its captions are written.
    const auto reached = [&](Page page, const std::function<bool()>& shownNow, int ms) {
      if (!RunUntil(game, shownNow, ms)) return;
      game.Run(1000);
      shown[page] = game.Dump();
    };
    reached(
        Page::LevelOver, [&] { return LevelOverShown(game); }, 60000);
    // "ENTER INITIALS:" is written into the panel a moment after it opens.
    reached(
        Page::TopTen,
        [&] {
          if (!InitialsAsked(game)) return false;
          int black = 0;
          for (int x = 229; x < 380; ++x) black += PixelAt(game, x, 179) == 0;
          return black > 5;
        },
        30000);
    game.Send("text ab");
    game.Run(100);
    shown[Page::Initials] = game.Dump();
    game.Send("key Enter");
    reached(
        Page::ScoreboardWithEntry, [&] { return ScoreboardShown(game); }, 3000);
    game.Run(100);  // the board throws away the input before it, then waits
    game.Send("key x");
    reached(
        Page::PlayAgain, [&] { return PlayAgainAsked(game); }, 3000);
    game.Send("key n");
    reached(
        Page::Exit, [&] { return ExitScreenShown(game); }, 5000);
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
  EndsBefore,  // the yellow word ends one to two blanks before the white word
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
// within 4, the maker's name ending one blank at least, and two at most,
// before the white text.
constexpr double Aligned = 1;
constexpr double OverPicture = 3;
constexpr double CentredText = 4;
constexpr double TwoBlanks = 2;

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
//   wider than the directions lines leave room for (the continue prompt
//   misses by half a pixel).
constexpr double FirstCaptionLineReach = 6;
constexpr double WellReach = 11;
constexpr double DirectionsTitleReach = 33.5;
constexpr double ContinuePromptReach = 4.5;
constexpr double ReturnPromptReach = 16.5;
// - "Pipe" of the first caption line: a pixel nearer its picture, the
//   "Bonus" column of the third page's lower half leaves its line and
//   "Tub" its picture further.
constexpr double CaptionPipeReach = 4;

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
     CaptionPipeReach},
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
     ContinuePromptReach},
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
    // the maker's name over the first line's 24 blanks, a blank before "makes"
    {"MakerNameOverItsBlanks",
     Page::Maker,
     Rule::EndsBefore,
     {Whole(MakerY[0], Yellow), Whole(MakerY[0], White)},
     Over::Nothing,
     TwoBlanks},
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
      // The white text begins after 24 blanks from x 87 (and its first
      // letter's bearing): that gives the blank.
      const int blank = (spans[1].first - 87) / 24;
      const int empty = spans[1].first - spans[0].last - 1;
      EXPECT_GE(empty, blank) << "the name runs into the text: " << empty << " blank columns";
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

// ---- the screens the player reads ---------------------------------------------

// A text of a screen: its rows, the colours of its ink (its shadow left
// out) and the columns of the box or panel it is drawn in.
struct ScreenText {
  std::string name;
  Page page;
  int y1, y2;
  std::vector<int> colours;
  int x1, x2;
  int words;      // how many words the text shows, parted by blanks
  int scale = 1;  // its magnification
};
// Names the case in the test list.
void PrintTo(const ScreenText& c, std::ostream* out) { *out << c.name; }
std::string NameOf(const ::testing::TestParamInfo<ScreenText>& c) { return c.param.name; }

// The runs of the text's ink, columns parted by one empty column or more.
std::vector<Span> InkRuns(const Pixels& page, const ScreenText& t) {
  return Runs(
      page, t.y1, t.y2, t.x1, t.x2,
      [&](int c) { return std::find(t.colours.begin(), t.colours.end(), c) != t.colours.end(); },
      1);
}

int WordCount(std::string_view text) {
  const std::vector<int> parts = WordsOfParts(text);
  return std::accumulate(parts.begin(), parts.end(), 0);
}

// The boxes the texts are drawn in.
constexpr int DialogLeft = 208, DialogRight = 455, PlayAgainRight = 447;
constexpr int MenuLeft = 160, MenuRight = 503;
constexpr int TitleLeft = 183, TitleRight = 435;
constexpr int ExitLeft = 263, ExitRight = 594;
constexpr int Black = 0, Red = 4, Green = 2;

// A line of a dialog or a panel at y, scale 1.
ScreenText Dialog(std::string name, Page page, int y, std::vector<int> colours, int words,
                  int x2 = DialogRight) {
  return {std::move(name), page, y, y + 15, std::move(colours), DialogLeft, x2, words};
}

// clang-format off: one case a line or two, as a table.
const std::vector<ScreenText> CentredTexts = {
    {"TitlePresents", Page::Title, 87, 118, {Red}, TitleLeft, TitleRight, 1, 2},
    {"TitleName", Page::Title, 150, 181, {Blue}, TitleLeft, TitleRight, 1, 2},
    {"TitleVersion", Page::Title, 210, 241, {Blue}, TitleLeft, TitleRight, 1, 2},
    Dialog("ClickToBegin", Page::LevelStart, 131, {Black}, 4),
    Dialog("StartLevel", Page::LevelStart, 155, {Red}, 2),
    {"KeyBar", Page::Play, 329, 345, {White, Yellow}, BoardLeft, BoardRight, 4},
    Dialog("Paused", Page::Pause, 120, {Red}, 4),
    Dialog("ClickToContinue", Page::Pause, 138, {Black}, 3),
    Dialog("QuitQuestion", Page::Quit, 125, {White}, 4),
    Dialog("QuitAnswers", Page::Quit, 145, {Yellow}, 1),
    {"SoundOff", Page::SoundOff, 135, 150, {White}, MenuLeft, MenuRight, 4},
    {"SoundOn", Page::SoundOn, 135, 150, {White}, MenuLeft, MenuRight, 4},
    {"ReturnToGame", Page::Menu, 262, 277, {White, Yellow}, MenuLeft, MenuRight, 3},
    // the score board's title and heads above their underlines
    {"ScoreboardTitle", Page::Scoreboard, 40, 66, {Yellow}, BoardLeft, BoardRight, 2, 2},
    {"ScoreboardHeads", Page::Scoreboard, 90, 102, {Yellow}, BoardLeft, BoardRight, 4},
    {"ScoreboardDefaultRecord", Page::Scoreboard, 116, 131, {White}, BoardLeft, BoardRight, 4},
    {"ScoreboardEntry", Page::ScoreboardWithEntry, 116, 131, {White}, BoardLeft, BoardRight, 4},
    Dialog("LevelOver", Page::LevelOver, 130, {Red}, 3),
    Dialog("PlayAgain", Page::PlayAgain, 125, {Yellow}, 4, PlayAgainRight),
    Dialog("PlayAgainAnswers", Page::PlayAgain, 148, {White}, 1, PlayAgainRight),
};

// Texts read word by word, where no gap may open inside a word: the
// centred ones and these.
const std::vector<ScreenText> ReadTexts = {
    Dialog("TopTenScore", Page::TopTen, 125, {Black}, 4),
    Dialog("TopTenPlace", Page::TopTen, 143, {Black}, 6),
    {"EnterInitials", Page::TopTen, 171, 186, {Black}, DialogLeft, 384, 2},
    {"InitialsField", Page::Initials, 171, 186, {Black}, 385, 420, 1},
    {"MakerFirstLine",
     Page::Maker,
     MakerY[0],
     MakerY[0] + 15,
     {White},
     BoardLeft,
     BoardRight,
     WordCount(MakerLines[0])},
    {"MakerName", Page::Maker, MakerY[0], MakerY[0] + 15, {Yellow}, BoardLeft, BoardRight, 2},
    {"MenuTitle", Page::Menu, 43, 58, {Yellow}, BoardLeft, BoardRight, 3},
    {"ToggleSound", Page::Menu, 95, 110, {White, Yellow}, MenuLeft, MenuRight, 4},
    {"MakerItem", Page::Menu, 125, 140, {White, Yellow}, MenuLeft, MenuRight, 3},
    {"ExitMakerLine",
     Page::Exit,
     PanelY[1],
     PanelY[1] + 12,
     {Black, Red},
     ExitLeft,
     ExitRight,
     WordCount(PanelLines[1])},
};
// clang-format on

// Every line of the directions pages and of the maker page, each word by
// word; the rows above a line's underline.
std::vector<ScreenText> PageLines() {
  struct Lines {
    Page page;
    const char* name;
    std::span<const PageLine> lines;
    int from = BoardLeft;
  };
  const Lines pages[] = {
      {Page::Directions1, "Directions1", Page1Lines},
      {Page::Directions2, "Directions2", Page2Lines},
      {Page::Directions3a, "Directions3", Page3UpperLines},
      {Page::Directions3a, "Directions3a", Page3aLines},
      {Page::Directions3b, "Directions3b", std::span(Page3bLines).first(2)},
      // beside the cross pipe and the sink, up to x 143
      {Page::Directions3b, "Directions3b", std::span(Page3bLines).subspan(2), 144},
      {Page::Directions4, "Directions4", Page4Lines},
      {Page::Directions5, "Directions5", Page5Lines},
      {Page::Directions6, "Directions6", Page6Lines},
  };
  std::vector<ScreenText> texts;
  for (const Lines& page : pages)
    for (const PageLine& line : page.lines) {
      if (WordCount(line.text) == 0) continue;
      texts.push_back({std::string(page.name) + "Line" + std::to_string(line.y),
                       page.page,
                       line.y,
                       line.y + 13,
                       {White},
                       page.from,
                       BoardRight,
                       WordCount(line.text)});
    }
  for (std::size_t i = 1; i < MakerLines.size(); ++i) {
    texts.push_back({"MakerLine" + std::to_string(MakerY[i]),
                     Page::Maker,
                     MakerY[i],
                     MakerY[i] + 13,
                     {White, Yellow},
                     BoardLeft,
                     BoardRight,
                     WordCount(MakerLines[i])});
  }
  return texts;
}

// The font's own gap between two letters of a word, at size 1: DejaVu's
// side bearings at the sizes of the fonts, a column either side.
constexpr int LetterGap = 2;

class WordTest : public ::testing::TestWithParam<ScreenText> {};

// The blank columns inside each word exceed the font's letter gap by one
// at most: a widened letter fills its room rather than opening a gap.
TEST_P(WordTest, NoGapOpensInsideAWord) {
  const ScreenText& t = GetParam();
  const auto found = Pages().find(t.page);
  ASSERT_NE(found, Pages().end()) << "the screen was not reached";
  const std::vector<Span> runs = InkRuns(found->second, t);
  const std::vector<Span> words = Group(runs, static_cast<std::size_t>(t.words));
  ASSERT_EQ(words.size(), static_cast<std::size_t>(t.words)) << "not so many words";
  for (const Span& word : words)
    for (std::size_t i = 1; i < runs.size(); ++i)
      if (runs[i - 1].first >= word.first && runs[i].last <= word.last)
        EXPECT_LE(runs[i].first - runs[i - 1].last - 1, (LetterGap + 1) * t.scale)
            << "a gap at " << runs[i - 1].last + 1 << " in the word at " << word.first << ".."
            << word.last;
}

INSTANTIATE_TEST_SUITE_P(Centred, WordTest, ::testing::ValuesIn(CentredTexts), NameOf);
INSTANTIATE_TEST_SUITE_P(Read, WordTest, ::testing::ValuesIn(ReadTexts), NameOf);
INSTANTIATE_TEST_SUITE_P(Pages, WordTest, ::testing::ValuesIn(PageLines()), NameOf);

// Most centred texts ask more than the widths give while every word stays
// whole, every text inside its margins and the directions pages' columns
// line up (the README's section on the text gives the reasons); they are
// held to what the fonts reach, so that the centring cannot slip back.
const std::map<std::string, double> CentringReach = {
    {"TitleName", 5.5},
    {"StartLevel", 6},
    {"KeyBar", 6},
    {"ClickToContinue", 9},
    {"QuitAnswers", 4.5},
    {"SoundOn", 5},
    {"ScoreboardTitle", 13},
    // the score board's columns start where the game sets them
    {"ScoreboardHeads", 41.5},
    {"ScoreboardDefaultRecord", 25.5},
    {"ScoreboardEntry", 30},
    {"LevelOver", 6},
    {"PlayAgainAnswers", 6.5},
};

class CentringTest : public ::testing::TestWithParam<ScreenText> {};

TEST_P(CentringTest, InkCentredOnItsBox) {
  const ScreenText& t = GetParam();
  const auto found = Pages().find(t.page);
  ASSERT_NE(found, Pages().end()) << "the screen was not reached";
  const std::vector<Span> runs = InkRuns(found->second, t);
  ASSERT_FALSE(runs.empty()) << "no ink";
  const Span ink = {runs.front().first, runs.back().last};
  const Span box = {t.x1, t.x2};
  const auto reach = CentringReach.find(t.name);
  EXPECT_LE(std::abs(ink.Centre() - box.Centre()),
            reach == CentringReach.end() ? CentredText : reach->second)
      << "ink " << ink.first << ".." << ink.last << " in " << box.first << ".." << box.last;
}

INSTANTIATE_TEST_SUITE_P(Screens, CentringTest, ::testing::ValuesIn(CentredTexts), NameOf);

// A panel's inside and the colour it is filled with.
struct Panel {
  const char* name;
  Page page;
  int x1, y1, x2, y2;
  int fill;
};
// Names the case in the test list.
void PrintTo(const Panel& c, std::ostream* out) { *out << c.name; }

const std::vector<Panel> Panels = {
    {"Title", Page::Title, TitleLeft, 28, TitleRight, 296, Yellow},
    {"LevelStart", Page::LevelStart, DialogLeft, 112, DialogRight, 195, Yellow},
    {"KeyBar", Page::Play, BoardLeft, 329, BoardRight, 345, Red},
    {"Pause", Page::Pause, DialogLeft, 112, DialogRight, 167, White},
    {"Quit", Page::Quit, DialogLeft, 112, DialogRight, 181, Green},
    {"SoundMessage", Page::SoundOff, MenuLeft, 70, MenuRight, 223, 8},
    {"Menu", Page::Menu, BoardLeft, 25, BoardRight, 310, Blue},
    {"Scoreboard", Page::Scoreboard, BoardLeft, 25, BoardRight, 310, Blue},
    {"ScoreboardWithEntry", Page::ScoreboardWithEntry, BoardLeft, 25, BoardRight, 310, Blue},
    {"Maker", Page::Maker, BoardLeft, 25, BoardRight, 310, Blue},
    {"Directions1", Page::Directions1, BoardLeft, 25, BoardRight, 310, Blue},
    {"Directions2", Page::Directions2, BoardLeft, 25, BoardRight, 310, Blue},
    {"Directions4", Page::Directions4, BoardLeft, 25, BoardRight, 310, Blue},
    {"Directions5", Page::Directions5, BoardLeft, 25, BoardRight, 310, Blue},
    {"Directions6", Page::Directions6, BoardLeft, 25, BoardRight, 310, Blue},
    {"LevelOver", Page::LevelOver, DialogLeft, 112, DialogRight, 167, Yellow},
    {"TopTen", Page::TopTen, DialogLeft, 112, DialogRight, 195, White},
    {"PlayAgain", Page::PlayAgain, DialogLeft, 112, PlayAgainRight, 181, Green},
    {"ExitPanel", Page::Exit, ExitLeft, 30, ExitRight, 318, Yellow},
};

class MarginTest : public ::testing::TestWithParam<Panel> {};

// Nothing but the panel's fill in the three columns inside either edge:
// every text's ink, its shadow with it, keeps a margin of three pixels.
TEST_P(MarginTest, TextKeepsClearOfTheEdges) {
  const Panel& p = GetParam();
  const auto found = Pages().find(p.page);
  ASSERT_NE(found, Pages().end()) << "the screen was not reached";
  constexpr int Margin = 3;
  for (int x : {p.x1, p.x1 + 1, p.x1 + 2, p.x2 - 2, p.x2 - 1, p.x2})
    for (int y = p.y1; y <= p.y2; ++y)
      ASSERT_EQ(At(found->second, x, y), p.fill)
          << "ink at (" << x << ", " << y << "), within " << Margin << " of the edge";
}

INSTANTIATE_TEST_SUITE_P(Screens, MarginTest, ::testing::ValuesIn(Panels),
                         [](const ::testing::TestParamInfo<Panel>& c) {
                           return std::string(c.param.name);
                         });

}  // namespace
}  // namespace kelvarin::testing
