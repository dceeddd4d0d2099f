// PRINTFNT: every glyph row is drawn as patterned 16-pixel lines on the
// direct page, so text is transparent: only set bits are painted.
#include "text/PRINTFNT.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/program_end.h"
#include "platform/strings.h"
#include "platform/surface.h"

namespace kelvarin {

namespace {

constexpr int GlyphRows = 16;
constexpr int SlotWords = 17;
constexpr int Solid = -1;

constexpr int ProportionalType = 168;
constexpr int ProportionalPaintedType = 174;
constexpr int FixedPaintedType = 145;
constexpr int FixedType = 204;

// A word of the store; one that lies outside it reads as 0, so a glyph or
// header the store does not hold draws nothing.
int StoreWord(const FontStore& store, long element) {
  if (element < 0 || element >= static_cast<long>(store.size())) return 0;
  return store[static_cast<std::size_t>(element)];
}

struct FontRef {
  int base = 0;
  int fixedWidth = 0;
  int offset = -31;
};

FontRef LookUpFont(const FontStore& store, int number) {
  FontRef font;
  font.base = StoreWord(store, number);
  font.fixedWidth = StoreWord(store, font.base + 1L);
  const int offset = StoreWord(store, font.base + 2L);
  font.offset = offset == 0 ? -31 : offset;
  return font;
}

int GlyphWord(const FontStore& store, const FontRef& font, int glyph, int word) {
  return StoreWord(store, font.base + static_cast<long>(SlotWords) * glyph + word);
}

// Where glyph pixel (j, m) lands: origin + j * along + m * cross, the origin
// being (A + originX, originY) for writing along x and (originX, A + originY)
// for writing along y.
struct Direction {
  int alongX, alongY;
  int crossX, crossY;
  int originX, originY;  // added to x (or A) and y (or A)
  int firstAlong;        // A0 relative to x or y
  bool rowsUpwards;      // rows 16 down to 1
};

constexpr std::array<Direction, 4> Directions = {{
    {1, 0, 0, 1, 0, 0, 0, false},     // normal
    {0, 1, -1, 0, -2, 0, 0, false},   // 90 degrees clockwise, writing downwards
    {-1, 0, 0, -1, 0, -2, -2, true},  // upside down, writing right to left
    {0, -1, 1, 0, 0, 0, -2, true},    // 90 degrees counter-clockwise, upwards
}};

bool WritesAlongX(const Direction& d) { return d.alongX != 0; }

// The s pieces of a magnified row: its bits, each repeated s times, cut
// into 16-bit patterns. Kept while consecutive rows carry the same pattern.
struct PieceCache {
  int row = 0;
  int scale = 0;
  std::vector<std::int16_t> pieces;
};

const std::vector<std::int16_t>& MagnifiedPieces(PieceCache& cache, int row, int scale) {
  if (cache.scale == scale && cache.row == row) return cache.pieces;
  std::string bits(GlyphRows, '0');
  int count = 0;
  FormatInBase(static_cast<std::int16_t>(row), 2, bits, count);
  std::string magnified;
  magnified.reserve(static_cast<std::size_t>(GlyphRows * scale));
  for (char bit : bits) magnified.append(static_cast<std::size_t>(scale), bit);
  cache.pieces.assign(static_cast<std::size_t>(scale), 0);
  for (int p = 0; p < scale; ++p) {
    int error = 0;
    ParseInBase(magnified.substr(static_cast<std::size_t>(p * GlyphRows), GlyphRows), 2,
                cache.pieces[static_cast<std::size_t>(p)], error);
  }
  cache.row = row;
  cache.scale = scale;
  return cache.pieces;
}

struct Pen {
  Surface& surface;
  const FontStore& store;
  int directionNumber;
  const Direction& direction;
  int x, y;
  int scale;
  int colour = 0;       // current primary colour
  int otherColour = 0;  // current secondary colour
  FontRef font;         // current primary font
  FontRef otherFont;    // current secondary font
  int fontType = 0;     // of the primary font at the start, kept for the call
  int along = 0;        // A
  int lastCross = 0;    // r0: cross coordinate of the latest glyph row drawn
  PieceCache cache;
};

// One run of 16 magnified pixels of magnified row m, starting at column j.
void DrawPiece(Pen& pen, int j, int m, int piece) {
  const Direction& d = pen.direction;
  const bool alongX = WritesAlongX(d);
  const int x0 = (alongX ? pen.along : pen.x) + d.originX + j * d.alongX + m * d.crossX;
  const int y0 = (alongX ? pen.y : pen.along) + d.originY + j * d.alongY + m * d.crossY;
  SetLineStyle(pen.surface, piece);
  DrawStyledLine(pen.surface, x0, y0, x0 + 15 * d.alongX, y0 + 15 * d.alongY, pen.colour);
}

int CrossOf(const Pen& pen, int m) {
  const Direction& d = pen.direction;
  return WritesAlongX(d) ? pen.y + d.originY + m * d.crossY : pen.x + d.originX + m * d.crossX;
}

void DrawGlyphRow(Pen& pen, int sourceRow, int bits) {
  const int s = pen.scale;
  for (int k = 0; k < s; ++k) {
    const int m = sourceRow * s + k;
    if (s == 1) {
      DrawPiece(pen, 0, m, bits);
    } else {
      const std::vector<std::int16_t>& pieces = MagnifiedPieces(pen.cache, bits, s);
      for (int p = 0; p < s; ++p)
        if (pieces[static_cast<std::size_t>(p)] != 0)
          DrawPiece(pen, p * GlyphRows, m, pieces[static_cast<std::size_t>(p)]);
    }
    pen.lastCross = CrossOf(pen, m);
  }
}

void DrawGlyph(Pen& pen, int glyph) {
  for (int i = 0; i < GlyphRows; ++i) {
    const int sourceRow = pen.direction.rowsUpwards ? GlyphRows - 1 - i : i;
    const int bits = GlyphWord(pen.store, pen.font, glyph, sourceRow + 1) & 0xFFFF;
    if (bits != 0) DrawGlyphRow(pen, sourceRow, bits);
  }
}

// The advance of step 10: the glyph's own width for the proportional types,
// the font's fixed width for the fixed ones.
int AdvanceWidth(const Pen& pen, int glyph) {
  switch (pen.fontType) {
    case ProportionalType:
    case ProportionalPaintedType:
      return GlyphWord(pen.store, pen.font, glyph, SlotWords);
    case FixedPaintedType:
    case FixedType:
      return pen.font.fixedWidth;
    default:
      throw ProgramEnd{1, "CASE ELSE expected"};
  }
}

void Advance(Pen& pen, int pixels) {
  pen.along += (pen.direction.alongX + pen.direction.alongY) * pixels;
}

bool PaintsGaps(int fontType) {
  return fontType == ProportionalPaintedType || fontType == FixedPaintedType;
}

// The gap of a blank advance, B .. A - 1 on the 16 rows up to r0, solid.
void PaintGap(Pen& pen, int from, int colourArgument) {
  SetLineStyle(pen.surface, Solid);
  for (int row = pen.lastCross - 15; row <= pen.lastCross; ++row)
    DrawStyledLine(pen.surface, from, row, pen.along - 1, row, colourArgument & 15);
}

void DrawUnderline(Pen& pen, int start) {
  const int h = StoreWord(pen.store, pen.font.base + 5L);
  const int s = pen.scale;
  const int end = pen.along;
  SetLineStyle(pen.surface, Solid);
  switch (pen.directionNumber) {
    case 0:
      DrawStyledLine(pen.surface, start - 2, pen.y + h * s, end - 2, pen.y + h * s, pen.colour);
      break;
    case 1:
      DrawStyledLine(pen.surface, pen.x - h * s - 2, start - 2, pen.x - h * s - 2, end - 2,
                     pen.colour);
      break;
    case 2:
      DrawStyledLine(pen.surface, start + 2, pen.y + 14 - 16 * s - h, end + 2,
                     pen.y + 14 - 16 * s - h, pen.colour);
      break;
    default:
      DrawStyledLine(pen.surface, pen.x + 16 * s - 16 + h, start + 2, pen.x + 16 * s - 16 + h,
                     end + 2, pen.colour);
      break;
  }
}

// 0 to 3; anything else writes as 0 does.
int DirectionNumber(int direction) { return direction >= 1 && direction <= 3 ? direction : 0; }

// Spreading widens every blank to `spread` pixels, the first `extra` of
// them by one more.
struct Spreading {
  int spread = 0;
  int extra = 0;
  int widened = 0;
};

// ESC "|" swaps the colours, ESC "\" the fonts; the pair takes no room.
bool TakeEscapePair(Pen& pen, std::string_view text, std::size_t i, int glyph) {
  if ((glyph != -4 && glyph != 28) || i + 1 >= text.size()) return false;
  if (text[i + 1] == '|') {
    std::swap(pen.colour, pen.otherColour);
    return true;
  }
  if (text[i + 1] == '\\') {
    std::swap(pen.font, pen.otherFont);
    return true;
  }
  return false;
}

void BlankAdvance(Pen& pen, Spreading& spreading, int glyph, int colourArgument) {
  const int from = pen.along;
  if (spreading.spread == 0) {
    Advance(pen, AdvanceWidth(pen, glyph) * pen.scale);
  } else {
    ++spreading.widened;
    Advance(pen, spreading.spread + (spreading.widened <= spreading.extra ? 1 : 0));
  }
  if (PaintsGaps(pen.fontType)) PaintGap(pen, from, colourArgument);
}

}  // namespace

void PrintFnt(Surface& surface, const FontStore& store, std::string_view text, int x, int y,
              int colour, int font, int& scale, int& underline, int& direction) {
  Spreading spreading;
  if (underline < -1) {
    spreading.spread = std::abs(underline);
    spreading.extra = std::abs(direction);
    underline = 0;
    direction = 0;
  }
  if (scale == 0) scale = 1;

  const int number = DirectionNumber(direction);
  const Direction& geometry = Directions[static_cast<std::size_t>(number)];
  const FontRef primaryFont = LookUpFont(store, font > 10 ? font % 16 : font);
  const FontRef secondaryFont = font > 10 ? LookUpFont(store, font / 16) : primaryFont;
  const int start = (WritesAlongX(geometry) ? x : y) + geometry.firstAlong;
  Pen pen{surface,
          store,
          number,
          geometry,
          x,
          y,
          scale,
          colour > 15 ? colour % 16 : colour,
          colour > 15 ? colour / 16 : colour,
          primaryFont,
          secondaryFont,
          StoreWord(store, primaryFont.base + 8L),
          start,
          0,
          {}};

  for (std::size_t i = 0; i < text.size(); ++i) {
    int glyph = static_cast<unsigned char>(text[i]) + pen.font.offset;
    if (TakeEscapePair(pen, text, i, glyph)) {
      ++i;
      continue;
    }
    if (pen.font.offset == -31 && (glyph < 1 || glyph > 96)) glyph = 1;
    if ((spreading.spread != 0 && glyph == 32 + pen.font.offset) || glyph == 0) {
      BlankAdvance(pen, spreading, glyph, colour);
      continue;
    }
    DrawGlyph(pen, glyph);
    Advance(pen, AdvanceWidth(pen, glyph) * scale);
  }

  if (underline != 0) DrawUnderline(pen, start);
}

}  // namespace kelvarin
