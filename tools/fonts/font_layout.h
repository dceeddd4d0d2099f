// The widths the game's layout asks of its fonts. The game lines words up
// with blanks and centres texts by their coordinates, which works only with
// the glyph widths its layout was made for; this module holds those places
// as a table of rules and finds the advances that keep them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvarin::fonts {

constexpr int CellSize = 16;
constexpr int FirstCode = 32;
constexpr int LastCode = 127;
constexpr int CodeCount = 128;

// One rendering of a glyph: its rows with the ink starting at column 0.
struct GlyphInk {
  std::array<std::uint16_t, CellSize> rows{};
  int width = 0;  // columns of ink, 0 for none
};

// A glyph as the font renders it (its first ink), with narrower and wider
// renderings of the same outline for the advances below and above its own.
struct GlyphArt {
  int advance = 0;  // the font's own advance
  int left = 0;     // the font's own left bearing
  std::vector<GlyphInk> inks;
};

using Advances = std::array<int, CodeCount>;

// The widest ink that is one stem (i, l, the stops, the bars): drawn wider
// it would only grow bolder, so it keeps its own rendering.
constexpr int StemWidth = 2;

// The ink a glyph paints at an advance: its rendering and where in the cell
// it starts. A glyph keeps its own side bearings at its own advance and
// above, and at most one column a side below it, so that the gap between
// two letters of a word stays the font's: at an advance other than its own
// it takes the rendering of its outline, drawn narrower or wider, whose ink
// fills the advance less those bearings exactly; an advance no rendering
// fills is out of reach. A stem keeps its own ink.
struct PlacedInk {
  const GlyphInk* ink = nullptr;  // nullptr: the advance is out of reach
  int left = 0;
};
PlacedInk PlaceGlyph(const GlyphArt& art, int advance);

// The advances a glyph may take: those its renderings fill, from a column
// narrower than its own (a digit: as narrow as its renderings go) to a few
// columns wider (a capital: a few more).
int NarrowestAdvance(const GlyphArt& art, bool digit);
int WidestAdvance(const GlyphArt& art, bool capital);

// A word of a text drawn at x: word n counts the runs of characters between
// blanks (escape pairs take no room); -1 is the whole text, with its
// underline when it has one.
struct WordOf {
  std::string_view text;
  int x;
  int word;
  bool underlined = false;
  int scale = 1;
};

enum class Rule {
  Column,      // the words' first ink columns lie within `tolerance` of each other
  Centred,     // the words' ink, taken together, is centred on x1..x2 within `tolerance`
  EndsBefore,  // the first word's ink ends a blank to two blanks before the second's
  Inside,      // the word's ink lies within x1..x2
};

struct LayoutRule {
  std::string where;
  Rule rule;
  std::vector<WordOf> words;
  int x1 = 0, x2 = 0;
  int tolerance = 0;
  double priority = 1;  // below 1: kept as near as the others allow, never at their cost;
                        // above 1: kept before the others
};

// The rules of the game's texts drawn in the font of this role ("title",
// "text" or "third").
std::vector<LayoutRule> LayoutRules(std::string_view role);

// The ink columns first..last of a word, measured with these advances;
// first > last when it paints nothing.
struct InkSpan {
  int first, last;
};
InkSpan MeasureWord(const std::vector<GlyphArt>& glyphs, const Advances& advances,
                    const WordOf& word);

// The letters of a word side by side: the blank columns between the ink of
// each letter and the next, for every word of the text.
std::vector<int> LetterGaps(const std::vector<GlyphArt>& glyphs, const Advances& advances,
                            std::string_view text);

// How far a rule is from holding: 0 when it holds exactly, the measured
// distance from its aim otherwise (for Column the spread, for Centred the
// distance of the centres in half pixels doubled back to pixels).
struct RuleError {
  double error;   // from the aim
  double excess;  // beyond the tolerance
};
RuleError Evaluate(const std::vector<GlyphArt>& glyphs, const Advances& advances,
                   const LayoutRule& rule);

// The advances closest to the font's own (weighted by how often each
// character appears in the game's texts) with which every rule holds, and
// as near its aim as the widths allow. Throws when a text would leave its
// box; the other rules are kept as far as the widths allow.
Advances SolveAdvances(const std::vector<GlyphArt>& glyphs, const std::vector<LayoutRule>& rules);

// For a rule the solved advances miss: the rules that give way when it is
// held first (its priority raised over theirs), and by how many pixels each
// then misses, with what the rule itself still misses.
struct Conflict {
  std::string where;
  double excess;  // beyond its tolerance, with the missed rule held first
};
struct ConflictReport {
  double before, after;  // the missed rule's own excess, as solved and held first
  std::vector<Conflict> with;
};
ConflictReport Conflicts(const std::vector<GlyphArt>& glyphs, const std::vector<LayoutRule>& rules,
                         const Advances& solved, std::size_t missed);

}  // namespace kelvarin::fonts
