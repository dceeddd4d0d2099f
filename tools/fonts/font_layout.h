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

// A glyph as the font renders it, with narrower renderings of the same
// shape for the advances below its own (widest first).
struct GlyphArt {
  int advance = 0;  // the font's own advance
  int left = 0;     // the font's own left bearing
  std::vector<GlyphInk> inks;
};

using Advances = std::array<int, CodeCount>;

// The ink a glyph paints at an advance: its rendering and where in the cell
// it starts. A glyph keeps its left bearing, and of an advance wider than
// its own it takes half the extra room before its ink and half after, so
// that a widened capital stays with the rest of its word; an advance below
// the font's own takes a narrower rendering that keeps at least one blank
// column (none when the font has none).
struct PlacedInk {
  const GlyphInk* ink = nullptr;  // nullptr: the advance is out of reach
  int left = 0;
};
PlacedInk PlaceGlyph(const GlyphArt& art, int advance);

// The advances a glyph may take: from a column narrower than its own (a
// digit: its narrowest rendering) to a few columns wider (a capital: a few
// more).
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
  Centred,     // the word's ink is centred on x1..x2 within `tolerance`
  EndsBefore,  // the first word's ink ends more than half a blank, and a blank at most, before the
               // second's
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

}  // namespace kelvarin::fonts
