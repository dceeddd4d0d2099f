#include "font_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>

#include "game_texts.h"

namespace kelvarin::fonts {
namespace {

// Columns a glyph may widen by, or narrow by, and stay itself. The layout
// sets capitals about twice as wide as a blank, wider than DejaVu draws
// them, so they may take more room; digits may take their narrowest
// rendering, since the scoring table sets numbers in columns with blanks,
// which asks digits as wide as a blank.
constexpr int MaxGrowth = 2;
constexpr int MaxCapitalGrowth = 4;
constexpr int MaxShrink = 1;
constexpr char Escape = 27;
// The weight of a rule that other rules make impossible to keep.
constexpr double Conflicting = 0.01;

// ---- the game's places -------------------------------------------------------

constexpr int BoardLeft = 66;
constexpr int BoardRight = 611;
constexpr int MenuPanelLeft = 160;
constexpr int MenuPanelRight = 503;

// Board cells are 39 pixels wide, column c from ColX(c) = 27 + 39 c.
constexpr int ColX(int column) { return 27 + 39 * column; }

// The legend pictures of the third directions page: the column each stands
// in and how many cells wide it is.
struct LegendPicture {
  int column;
  int cells;
};
constexpr LegendPicture LegendPictures[] = {{2, 1}, {4, 1}, {6, 1}, {8, 1}, {10, 1}, {12, 2}};
// Which picture each word of the two caption lines stands over.
constexpr int UpperCaptionPictures[] = {0, 1, 2, 3, 4, 5};
constexpr int LowerCaptionPictures[] = {0, 1, 3, 4};

// The cross pipe and the sink stand at the left of the second lower half
// of the third page, beside the lines that explain them.
constexpr int LowerPicturesRight = ColX(2) + 38;

// The maker page's heading, on the board like the directions titles.
constexpr WordOf MakerHeading = {" G A V R U N E    S O F T W A R E    G A M E S ", 152, -1, true};
constexpr WordOf MenuTitle = {"Kelvarin Options Menu", 230, -1};

WordOf Underlined(const PageTitle& title) { return {title.text, title.x, -1, true}; }

WordOf Line(const PageLine& line, int word) { return {line.text, line.x, word}; }

// A column a pixel off shows at once: columns weigh more than centres.
LayoutRule ColumnOf(std::string where, std::vector<WordOf> words) {
  return {std::move(where), Rule::Column, std::move(words), 0, 0, 1, 10};
}

LayoutRule CentredOn(std::string where, WordOf word, int x1, int x2, int tolerance) {
  return {std::move(where), Rule::Centred, {word}, x1, x2, tolerance};
}

// A text that leaves its box is never traded for a better column.
LayoutRule InsideOf(std::string where, WordOf word, int x1, int x2) {
  return {std::move(where), Rule::Inside, {word}, x1, x2, 0, 100};
}

// A first line's word and the first word of each continuation line under it.
LayoutRule Continued(std::string where, std::span<const PageLine> lines, int word) {
  std::vector<WordOf> words = {Line(lines[0], word)};
  for (const PageLine& line : lines.subspan(1)) words.push_back(Line(line, 0));
  return ColumnOf(std::move(where), std::move(words));
}

// The word `word` of each of the lines.
LayoutRule Column(std::string where, std::span<const PageLine> lines, int word) {
  std::vector<WordOf> words;
  for (const PageLine& line : lines) words.push_back(Line(line, word));
  return ColumnOf(std::move(where), std::move(words));
}

// The captions of a line, each over its picture; the word `conflicting`
// (when there is one) is kept only as near as the others let it.
void AddCaptions(std::vector<LayoutRule>& rules, const PageLine& line,
                 std::span<const int> pictures, int conflicting = -1) {
  for (std::size_t word = 0; word < pictures.size(); ++word) {
    const LegendPicture& p = LegendPictures[pictures[word]];
    LayoutRule rule = CentredOn(
        "caption " + std::to_string(word) + " at y " + std::to_string(line.y),
        Line(line, static_cast<int>(word)), ColX(p.column), ColX(p.column) + 39 * p.cells - 1, 3);
    if (static_cast<int>(word) == conflicting) rule.priority = Conflicting;
    rules.push_back(rule);
  }
}

void AddLinesInside(std::vector<LayoutRule>& rules, std::span<const PageLine> lines, int x1) {
  for (const PageLine& line : lines)
    rules.push_back(
        InsideOf("line at y " + std::to_string(line.y), Line(line, -1), x1, BoardRight));
}

// The game's other fixed texts, drawn where they are drawn (with their
// magnification and the offset of their shadow), and the columns of the box
// or panel each must stay inside. Numbers are the widest they show.
struct BoxedText {
  std::string_view font;
  std::string_view text;
  int x, scale, shadow, x1, x2;
};
constexpr BoxedText BoxedTexts[] = {
    // play screen
    {"title", "K E L V A R I N   -   G A V R U N E   S O F T W A R E", 130, 1, 2, 66, 611},
    {"text",
     "<\x1b|D\x1b|>irections       <\x1b|P\x1b|>ause       <\x1b|O\x1b|>ptions       <\x1b|Q\x1b|>uit",
     125, 1, 1, 66, 611},
    {"text", "Clock", 10, 1, 1, 0, 63},
    {"text", "Loops", 10, 1, 1, 0, 63},
    {"text", " 40", 16, 1, 0, 13, 48},
    {"text", " 99", 16, 1, 0, 13, 48},
    {"text", "LEVEL: 99", 290, 1, 0, 286, 385},
    {"text", "SCORE:", 432, 1, 0, 407, 493},
    {"text", " 9999999", 500, 1, 0, 494, 608},
    {"text", "Score Needed: 99999", 70, 1, 0, 66, 263},
    {"text", " * BONUS ROUND *", 70, 1, 0, 66, 263},
    // dialogs
    {"text", " YOU MUST END WATER", 230, 1, 0, 208, 455},
    {"text", " INTO THE SINK !", 230, 1, 0, 208, 455},
    {"title", "CLICK MOUSE TO BEGIN", 242, 1, 0, 208, 455},
    {"title", "        LEVEL:  99", 239, 1, 1, 208, 455},
    {"title", "      BONUS ROUND", 239, 1, 1, 208, 455},
    {"text", "GAME PAUSED. . .", 260, 1, 0, 208, 455},
    {"text", "Click to Continue", 250, 1, 0, 208, 455},
    {"text", "QUIT KELVARIN GAME ?", 230, 1, 1, 208, 455},
    {"text", "           (Y/N)", 236, 1, 1, 208, 455},
    {"title", "LEVEL:  99  OVER", 252, 1, 1, 208, 455},
    {"title", " BONUS ROUND OVER", 246, 1, 1, 208, 455},
    {"title", "BONUS:\x1b| 99\x1b| LOOPS MADE", 233, 1, 1, 208, 455},
    {"title", "ADDING\x1b| 5000\x1b| TO SCORE", 233, 1, 1, 208, 455},
    {"title", "REMOVING EMPTY PIPES", 236, 1, 1, 208, 455},
    {"text", "DID NOT END INTO SINK", 229, 1, 1, 208, 455},
    {"text", "* BONUS ROUND MADE *", 227, 1, 1, 208, 455},
    {"text", "PLAY ANOTHER GAME ?", 230, 1, 1, 208, 447},
    {"text", "          (Y/N)", 236, 1, 1, 208, 447},
    // top ten and score board
    {"text", "YOUR SCORE OF 9999999", 229, 1, 0, 208, 455},
    {"text", "IS IN THE TOP TEN !", 229, 1, 0, 208, 455},
    {"text", "ENTER INITIALS:", 229, 1, 0, 208, 384},
    {"title", "WW_", 385, 1, 0, 385, 420},
    {"title", "@@-", 385, 1, 0, 385, 420},
    {"title", "mw_", 385, 1, 0, 385, 420},
    {"text", "Kelvarin Scoreboard", 150, 2, 2, 66, 611},
    {"text", "Name", 130, 1, 0, 128, 217},
    {"text", "Score", 220, 1, 0, 218, 315},
    {"text", "Level", 318, 1, 0, 316, 422},
    {"text", "Date", 425, 1, 0, 423, 611},
    {"text", "WWW", 130, 1, 0, 130, 217},
    {"text", " 9999999", 220, 1, 0, 220, 315},
    {"text", " 99", 318, 1, 0, 318, 422},
    {"text", "12-31-2099", 425, 1, 0, 425, 611},
    // options menu
    {"title", "Kelvarin Options Menu", 230, 1, 1, 66, 611},
    {"text", "<\x1b|T\x1b|>oggle Sound  On/Off", 230, 1, 1, 160, 503},
    {"text", "<\x1b|G\x1b|>avrune Software Games", 230, 1, 1, 160, 503},
    {"text", "<\x1b|H\x1b|>igh Scores", 230, 1, 1, 160, 503},
    {"text", "<\x1b|B\x1b|>oss Key", 230, 1, 1, 160, 503},
    {"title", "<\x1b|R\x1b|>eturn to Game", 243, 1, 1, 66, 611},
    {"text", "SOUND IS OFF", 266, 1, 1, 160, 503},
    {"text", "SOUND IS ON", 266, 1, 1, 160, 503},
    // title
    {"text", "PRESENTS", 218, 2, 1, 183, 435},
    {"title", "KELVARIN", 224, 2, 1, 183, 435},
    {"title", "   v2.2", 236, 2, 1, 183, 435},
};

void AddBoxedTexts(std::vector<LayoutRule>& rules, std::string_view font) {
  for (const BoxedText& t : BoxedTexts)
    if (t.font == font)
      rules.push_back(
          InsideOf(std::string(t.text), {t.text, t.x, -1, false, t.scale}, t.x1, t.x2 - t.shadow));
}

std::vector<LayoutRule> TextFontRules() {
  std::vector<LayoutRule> rules = {
      Continued("water well", std::span(Page3aLines).subspan(0, 2), 2),
      Continued("hole", std::span(Page3aLines).subspan(2, 4), 1),
      Column("directional pipes", std::span(Page3aLines).subspan(6, 2), 1),
      Column("bonus pipes and tubs", std::span(Page3bLines).subspan(0, 2), 2),
      Column("cross pipes", std::span(Page3bLines).subspan(2, 2), 0),
      Column("sink", std::span(Page3bLines).subspan(4, 2), 0),
      Column("points column", std::span(Page5Lines).subspan(0, 8), 1),
      Column("colon column", std::span(Page5Lines).subspan(0, 8), 2),
  };
  AddCaptions(rules, Page3UpperLines[2], UpperCaptionPictures);
  // "Well" cannot be kept with any one width of the blank: its five blanks
  // after "Link" ask for nearly twice the width its 22 blanks before "Pipe"
  // allow. It is kept as near as the other rules let it.
  AddCaptions(rules, Page3UpperLines[3], LowerCaptionPictures, 1);
  rules.push_back(
      CentredOn("directions title", Underlined(DirectionsTitle), BoardLeft, BoardRight, 4));
  rules.back().priority = Conflicting;
  for (const PageTitle& title : {ScoringTitle, KeysTitle})
    rules.push_back(InsideOf("title", Underlined(title), BoardLeft, BoardRight));
  rules.push_back(InsideOf("maker heading", MakerHeading, BoardLeft, BoardRight));
  rules.push_back(CentredOn("continue prompt", {ContinuePrompt, ContinuePromptX, -1}, BoardLeft,
                            BoardRight, 4));
  rules.back().priority = Conflicting;
  rules.push_back(
      CentredOn("return prompt", {ReturnPrompt, ReturnPromptX, -1}, BoardLeft, BoardRight, 4));
  rules.back().priority = Conflicting;
  rules.push_back({"maker's name",
                   Rule::EndsBefore,
                   {{MakerName, MakerX, -1}, {MakerLines[0], MakerX, 0}},
                   0,
                   0,
                   0});

  using Lines = std::span<const PageLine>;
  for (Lines page :
       {Lines(Page1Lines), Lines(Page2Lines), Lines(Page3UpperLines), Lines(Page3aLines),
        Lines(Page3bLines).subspan(0, 2), Lines(Page4Lines), Lines(Page5Lines), Lines(Page6Lines)})
    AddLinesInside(rules, page, BoardLeft);
  AddLinesInside(rules, std::span(Page3bLines).subspan(2), LowerPicturesRight + 1);
  for (const auto& line : MakerLines)
    rules.push_back(InsideOf("maker line", {line, MakerX, -1}, BoardLeft, BoardRight));
  // The exit screen's panel lines, inside the panel's edge.
  for (const auto& line : PanelLines)
    rules.push_back(InsideOf("exit panel line", {line, PanelX, -1}, 263, 594));
  AddBoxedTexts(rules, "text");
  return rules;
}

std::vector<LayoutRule> TitleFontRules() {
  std::vector<LayoutRule> rules = {
      CentredOn("options menu title", MenuTitle, MenuPanelLeft, MenuPanelRight, 4)};
  AddBoxedTexts(rules, "title");
  return rules;
}

// ---- measuring ---------------------------------------------------------------

bool IsEscapePair(std::string_view text, std::size_t i) {
  return text[i] == Escape && i + 1 < text.size() && (text[i + 1] == '|' || text[i + 1] == '\\');
}

int Code(char c) {
  const int code = static_cast<unsigned char>(c);
  return code < FirstCode || code > LastCode ? ' ' : code;
}

// Where a glyph's ink lies at an advance, in columns from where it is drawn.
struct GlyphSpan {
  double first, last;
  bool painted;
};
using Widths = std::array<double, CodeCount>;

// The glyph as the font is written: its rendering at that advance.
GlyphSpan ExactSpan(const GlyphArt& art, double advance) {
  const PlacedInk placed = PlaceGlyph(art, static_cast<int>(advance));
  if (placed.ink == nullptr || placed.ink->width == 0) return {0, 0, false};
  return {static_cast<double>(placed.left),
          static_cast<double>(placed.left + placed.ink->width - 1), true};
}

// The same for any advance between whole columns, for the smooth stage of
// the solver: the ink narrows with the advance below the glyph's own and
// the blank columns are shared between both sides.
GlyphSpan SmoothSpan(const GlyphArt& art, double advance) {
  if (art.inks.empty() || art.inks.front().width == 0) return {0, 0, false};
  const double own = art.inks.front().width;
  const double keep = std::min(art.advance - own, 1.0);
  const double width = advance >= art.advance ? own : std::min(own, advance - keep);
  const double left =
      std::clamp(art.left + std::max(0.0, advance - art.advance) / 2, 0.0, CellSize - width);
  return {left, left + width - 1, true};
}

using SpanOf = GlyphSpan (*)(const GlyphArt&, double);

struct Span {
  double first, last;
};

Span Measure(const std::vector<GlyphArt>& glyphs, SpanOf spanOf, const Widths& advances,
             const WordOf& word) {
  Span span = {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
  double along = word.x;
  int index = -1;
  bool inWord = false;
  for (std::size_t i = 0; i < word.text.size(); ++i) {
    if (IsEscapePair(word.text, i)) {
      ++i;
      continue;
    }
    const int code = Code(word.text[i]);
    const bool blank = code == ' ';
    if (!blank && !inWord) ++index;
    inWord = !blank;
    if (!blank && (word.word < 0 || index == word.word)) {
      const GlyphSpan g = spanOf(glyphs[static_cast<std::size_t>(code)], advances[code]);
      if (g.painted)
        span = {std::min(span.first, along + g.first * word.scale),
                std::max(span.last, along + (g.last + 1) * word.scale - 1)};
    }
    along += advances[code] * word.scale;
  }
  // The underline runs under the whole text, from two columns before its
  // start to two before its end.
  if (word.underlined && word.word < 0)
    span = {std::min(span.first, word.x - 2.0), std::max(span.last, along - 2)};
  return span;
}

// With `smooth`, a column is judged by each word's distance from the
// column's mean rather than by its spread, which gives the smooth stage of
// the solver a cost it can follow one advance at a time.
RuleError Judge(const std::vector<GlyphArt>& glyphs, SpanOf spanOf, const Widths& advances,
                const LayoutRule& rule, bool smooth = false) {
  std::vector<Span> spans;
  for (const WordOf& word : rule.words) spans.push_back(Measure(glyphs, spanOf, advances, word));
  for (const Span& s : spans)
    if (s.first > s.last) return {1e3, 1e3};  // a word that paints nothing is never in place
  switch (rule.rule) {
    case Rule::Column: {
      double low = spans[0].first, high = spans[0].first, mean = 0;
      for (const Span& s : spans) low = std::min(low, s.first), high = std::max(high, s.first);
      if (!smooth) return {high - low, std::max(0.0, high - low - rule.tolerance)};
      for (const Span& s : spans) mean += s.first / static_cast<double>(spans.size());
      double error = 0, excess = 0;
      for (const Span& s : spans) {
        const double d = std::abs(s.first - mean);
        error += d * d;
        excess += std::pow(std::max(0.0, d - rule.tolerance / 2.0), 2);
      }
      return {std::sqrt(error), std::sqrt(excess)};
    }
    case Rule::Centred: {
      const double error = std::abs((spans[0].first + spans[0].last) - (rule.x1 + rule.x2)) / 2;
      return {error, std::max(0.0, error - rule.tolerance)};
    }
    case Rule::EndsBefore: {
      const double blankColumns = spans[1].first - spans[0].last - 1;
      const double blank = advances[' '];
      // More than half a blank of whole columns, and a blank at most.
      const double excess = std::max({0.0, blank / 2 + 0.5 - blankColumns, blankColumns - blank});
      return {excess, excess};
    }
    case Rule::Inside:
      return {0, std::max({0.0, rule.x1 - spans[0].first, spans[0].last - rule.x2})};
  }
  return {0, 0};
}

Widths AsWidths(const Advances& advances) {
  Widths w{};
  for (int code = 0; code < CodeCount; ++code) w[code] = advances[code];
  return w;
}

}  // namespace

PlacedInk PlaceGlyph(const GlyphArt& art, int advance) {
  if (art.inks.empty()) return {nullptr, 0};
  const GlyphInk& own = art.inks.front();
  const int keep = std::min(art.advance - own.width, 1);
  for (const GlyphInk& ink : art.inks) {
    if (advance < art.advance && ink.width > advance - keep) continue;
    return {&ink,
            std::clamp(art.left + std::max(0, advance - art.advance) / 2, 0, CellSize - ink.width)};
  }
  return {nullptr, 0};
}

int NarrowestAdvance(const GlyphArt& art, bool digit) {
  if (art.inks.empty() || art.inks.front().width == 0) return std::max(2, art.advance - 2);
  int advance = art.advance;
  const int floor = digit ? 1 : art.advance - MaxShrink;
  while (advance > floor && PlaceGlyph(art, advance - 1).ink != nullptr) --advance;
  return advance;
}

int WidestAdvance(const GlyphArt& art, bool capital) {
  const bool blank = !art.inks.empty() && art.inks.front().width == 0;
  return art.advance + (capital || blank ? MaxCapitalGrowth : MaxGrowth);
}

InkSpan MeasureWord(const std::vector<GlyphArt>& glyphs, const Advances& advances,
                    const WordOf& word) {
  const Span s = Measure(glyphs, ExactSpan, AsWidths(advances), word);
  if (s.first > s.last) return {1, 0};
  return {static_cast<int>(s.first), static_cast<int>(s.last)};
}

RuleError Evaluate(const std::vector<GlyphArt>& glyphs, const Advances& advances,
                   const LayoutRule& rule) {
  return Judge(glyphs, ExactSpan, AsWidths(advances), rule);
}

std::vector<LayoutRule> LayoutRules(std::string_view role) {
  if (role == "text") return TextFontRules();
  if (role == "title") return TitleFontRules();
  if (role == "third") return {};
  throw std::runtime_error("no font role " + std::string(role));
}

// ---- solving -----------------------------------------------------------------
//
// The rules are nearly linear in the advances. The solver first finds the
// best widths between whole columns, where the cost is smooth and has one
// valley, by minimising it along one advance after the other while the
// weight of a broken rule grows; then it rounds them and walks the whole
// columns, a step of one advance or of two in opposite senses at a time,
// while that makes the cost smaller.

namespace {

constexpr double OffAim = 4;  // a column or centre within its tolerance but not exact

struct Problem {
  const std::vector<GlyphArt>& glyphs;
  const std::vector<LayoutRule>& rules;
  std::array<double, CodeCount> weight{};
  std::vector<int> codes;                             // the characters the rules' texts use
  std::array<std::vector<int>, CodeCount> rulesOf{};  // the rules each character appears in
  Widths own{}, low{}, high{};
};

double RuleCost(const Problem& p, SpanOf spanOf, const Widths& advances, int rule, double broken) {
  const RuleError e =
      Judge(p.glyphs, spanOf, advances, p.rules[static_cast<std::size_t>(rule)], true);
  const LayoutRule& r = p.rules[static_cast<std::size_t>(rule)];
  return r.priority * (broken * e.excess * e.excess + OffAim * e.error * e.error);
}

double WidthCost(const Problem& p, const Widths& advances, int code) {
  const double d = advances[code] - p.own[code];
  return p.weight[code] * d * d;
}

double Cost(const Problem& p, SpanOf spanOf, const Widths& advances, double broken) {
  double cost = 0;
  for (int code : p.codes) cost += WidthCost(p, advances, code);
  for (std::size_t r = 0; r < p.rules.size(); ++r)
    cost += RuleCost(p, spanOf, advances, static_cast<int>(r), broken);
  return cost;
}

// The part of the cost one advance changes.
double CostOf(const Problem& p, SpanOf spanOf, const Widths& advances, int code, double broken) {
  double cost = WidthCost(p, advances, code);
  for (int r : p.rulesOf[code]) cost += RuleCost(p, spanOf, advances, r, broken);
  return cost;
}

// Golden-section search for the best value of one advance.
void MinimiseAlong(const Problem& p, Widths& advances, int code, double broken) {
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  double a = p.low[code], b = p.high[code];
  auto at = [&](double t) {
    advances[code] = t;
    return CostOf(p, SmoothSpan, advances, code, broken);
  };
  double c = b - ratio * (b - a), d = a + ratio * (b - a);
  double fc = at(c), fd = at(d);
  while (b - a > 1e-3) {
    if (fc < fd) {
      b = d, d = c, fd = fc, c = b - ratio * (b - a), fc = at(c);
    } else {
      a = c, c = d, fc = fd, d = a + ratio * (b - a), fd = at(d);
    }
  }
  advances[code] = (a + b) / 2;
}

Widths SmoothSolve(const Problem& p) {
  Widths advances = p.own;
  for (double broken = 1; broken <= 1e6; broken *= 100)
    for (int sweep = 0; sweep < 100; ++sweep) {
      const Widths before = advances;
      for (int code : p.codes) MinimiseAlong(p, advances, code, broken);
      double moved = 0;
      for (int code : p.codes) moved = std::max(moved, std::abs(advances[code] - before[code]));
      if (moved < 1e-3) break;
    }
  return advances;
}

constexpr double Broken = 1e6;

bool Movable(const Problem& p, const Widths& a, int code, int step) {
  return a[code] + step >= p.low[code] && a[code] + step <= p.high[code];
}

// Tries one change of the advances and keeps it when it makes the cost
// smaller.
bool TryStep(const Problem& p, Widths& advances, double& cost,
             std::initializer_list<std::pair<int, int>> steps) {
  for (auto [code, step] : steps)
    if (!Movable(p, advances, code, step)) return false;
  for (auto [code, step] : steps) advances[code] += step;
  const double c = Cost(p, ExactSpan, advances, Broken);
  if (c < cost) {
    cost = c;
    return true;
  }
  for (auto [code, step] : steps) advances[code] -= step;
  return false;
}

Widths Descend(const Problem& p, Widths advances) {
  double cost = Cost(p, ExactSpan, advances, Broken);
  for (bool moved = true; moved;) {
    moved = false;
    for (int code : p.codes)
      for (int step : {-1, 1}) moved = TryStep(p, advances, cost, {{code, step}}) || moved;
    if (moved) continue;
    for (int up : p.codes)
      for (int down : p.codes)
        if (up != down)
          moved = TryStep(p, advances, cost, {{up, 1}, {down, -1}}) ||
                  TryStep(p, advances, cost, {{up, 1}, {down, 1}}) ||
                  TryStep(p, advances, cost, {{up, -1}, {down, -1}}) || moved;
  }
  return advances;
}

}  // namespace

Advances SolveAdvances(const std::vector<GlyphArt>& glyphs, const std::vector<LayoutRule>& rules) {
  Problem p{glyphs, rules, {}, {}, {}, {}, {}, {}};
  Advances own{};
  for (int code = 0; code < CodeCount; ++code) {
    const GlyphArt& art = glyphs[static_cast<std::size_t>(code)];
    own[code] = art.advance;
    p.own[code] = art.advance;
    p.low[code] = NarrowestAdvance(art, code >= '0' && code <= '9');
    p.high[code] = WidestAdvance(art, code >= 'A' && code <= 'Z');
  }
  if (rules.empty()) return own;
  // A character is held to its own width as strongly as it is common.
  for (std::size_t r = 0; r < rules.size(); ++r)
    for (const WordOf& word : rules[r].words)
      for (char c : word.text) {
        const int code = Code(c);
        p.weight[code] += 1;
        std::vector<int>& of = p.rulesOf[code];
        if (of.empty() || of.back() != static_cast<int>(r)) of.push_back(static_cast<int>(r));
      }
  for (int code = FirstCode; code <= LastCode; ++code)
    if (p.weight[code] > 0) p.codes.push_back(code);
  // Blanks are everywhere, and their width is the layout's own measure: the
  // blank is held as strongly as a letter of the middle.
  std::vector<double> weights;
  for (int code : p.codes)
    if (code != ' ') weights.push_back(p.weight[code]);
  std::nth_element(weights.begin(), weights.begin() + weights.size() / 2, weights.end());
  p.weight[' '] = weights[weights.size() / 2];

  // The blank moves every word after it at once: each width of the blank is
  // solved for on its own, and the cheapest kept. The digits take the
  // blank's width (as near as they can): numbers are set in columns and
  // right-aligned with blanks, and digits of one width read as one number.
  Widths solved = p.own;
  double cost = std::numeric_limits<double>::max();
  for (int blank = static_cast<int>(p.low[' ']); blank <= p.high[' ']; ++blank) {
    Problem fixed = p;
    fixed.low[' '] = fixed.high[' '] = blank;
    fixed.own[' '] = blank;
    for (int digit = '0'; digit <= '9'; ++digit) {
      const double width = std::clamp(static_cast<double>(blank), p.low[digit], p.high[digit]);
      fixed.low[digit] = fixed.high[digit] = fixed.own[digit] = width;
    }
    Widths smooth = SmoothSolve(fixed);
    for (int code : p.codes) smooth[code] = std::round(smooth[code]);
    const Widths candidate = Descend(fixed, smooth);
    const double c = Cost(p, ExactSpan, candidate, Broken);
    if (c < cost) cost = c, solved = candidate;
  }

  Advances best = own;
  for (int code : p.codes) best[code] = static_cast<int>(solved[code]);
  // Every digit has the digits' width, also those no rule's text holds.
  for (int digit = '0'; digit <= '9'; ++digit) best[digit] = static_cast<int>(solved[digit]);
  for (const LayoutRule& rule : rules)
    if (rule.rule == Rule::Inside && Evaluate(glyphs, best, rule).excess > 0)
      throw std::runtime_error("the widths cannot keep the " + rule.where);
  return best;
}

}  // namespace kelvarin::fonts
