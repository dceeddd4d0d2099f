// Builds the game's three .JFT fonts from the font choices in art/fonts/:
// each glyph of the codes 32 to 127 is rendered in one bit a pixel with
// FreeType and placed in its 16 x 16 cell on the chosen baseline, with the
// advance the game's layout asks of it (font_layout.h). --report prints the
// advances that changed and how far each layout rule is from its aim with
// DejaVu's own advances and with the solved ones.
//
//   make_fonts CHOICES OUTPUT_FOLDER [--report]
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "font_layout.h"

namespace kelvarin::fonts {
namespace {

constexpr int SlotWords = 17;
constexpr int Signature = 255;
constexpr int ProportionalType = 168;
// The narrowest and widest renderings a glyph may take to fill a narrower
// or wider advance, as shares of the font's width: DejaVu's outlines stay
// legible drawn that narrow and that wide.
constexpr double NarrowestShare = 0.45;
constexpr double WidestShare = 2.0;

// One line of the choices: which file to write from which font, at which
// size, with the baseline on which cell row and the underline on which, for
// which of the game's fonts.
struct FontChoice {
  std::string output;
  std::string source;
  int pixelSize = 0;   // pixels to the em, upright
  int pixelWidth = 0;  // pixels to the em, across (a scalable font only)
  int baselineRow = 0;
  int underlineRow = 0;
  std::string role;  // title, text or third: whose layout rules it keeps
};

// A size is "H" (square pixels) or "WxH": W pixels to the em across, for a
// screen whose pixels are taller than wide.
bool ReadSize(const std::string& size, FontChoice& choice) {
  char by = 0;
  std::istringstream in(size);
  if (size.find('x') == std::string::npos) {
    in >> choice.pixelSize;
    choice.pixelWidth = choice.pixelSize;
  } else {
    in >> choice.pixelWidth >> by >> choice.pixelSize;
  }
  return !in.fail() && choice.pixelSize > 0 && choice.pixelWidth > 0;
}

std::vector<FontChoice> ReadChoices(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<FontChoice> choices;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    FontChoice c;
    std::string size;
    if (!(fields >> c.output >> c.source >> size >> c.baselineRow >> c.underlineRow >> c.role) ||
        !ReadSize(size, c))
      throw std::runtime_error("malformed line in " + path + ": " + line);
    choices.push_back(c);
  }
  return choices;
}

using Slot = std::array<std::uint16_t, SlotWords>;

// A scalable font is rendered at the size; a bitmap font must have a strike
// of that many pixels to the em.
bool SelectSize(FT_Face face, int pixelWidth, int pixelSize) {
  if (FT_IS_SCALABLE(face))
    return FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(pixelWidth),
                              static_cast<FT_UInt>(pixelSize)) == 0;
  if (pixelWidth != pixelSize) return false;
  for (int i = 0; i < face->num_fixed_sizes; ++i)
    if ((face->available_sizes[i].y_ppem + 32) / 64 == pixelSize)
      return FT_Select_Size(face, i) == 0;
  return false;
}

struct Face {
  FT_Face face = nullptr;
  Face(FT_Library library, const FontChoice& choice) {
    if (FT_New_Face(library, choice.source.c_str(), 0, &face) != 0)
      throw std::runtime_error("cannot open " + choice.source);
  }
  ~Face() { FT_Done_Face(face); }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
};

bool BitmapPixel(const FT_Bitmap& bitmap, int column, int row) {
  const unsigned char* line = bitmap.buffer + row * bitmap.pitch;
  return (line[column / 8] & (0x80 >> (column % 8))) != 0;
}

// One glyph at the size selected: its ink from column 0 on the chosen
// baseline, its left bearing and advance, and whether the ink lies inside
// its cell.
struct Rendered {
  GlyphInk ink;
  int left = 0;
  int advance = 0;
  bool fits = true;
};

Rendered RenderGlyph(FT_Face face, const FontChoice& choice, int code) {
  Rendered r;
  const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
  if (index == 0) {
    if (code != LastCode)
      throw std::runtime_error(choice.source + " lacks code " + std::to_string(code));
    return r;  // the delete character: nothing to draw, no room taken
  }
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
    throw std::runtime_error("cannot render code " + std::to_string(code));
  const FT_GlyphSlot glyph = face->glyph;
  const FT_Bitmap& bitmap = glyph->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.rows > 0)
    throw std::runtime_error("code " + std::to_string(code) + " is not one bit a pixel");
  const int top = choice.baselineRow + 1 - glyph->bitmap_top;
  int first = CellSize, last = -1;
  for (int row = 0; row < static_cast<int>(bitmap.rows); ++row)
    for (int column = 0; column < static_cast<int>(bitmap.width); ++column)
      if (BitmapPixel(bitmap, column, row))
        first = std::min(first, column), last = std::max(last, column);
  for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
    for (int column = first; column <= last; ++column) {
      if (!BitmapPixel(bitmap, column, row)) continue;
      const int y = top + row;
      if (column - first >= CellSize || y < 0 || y >= CellSize) {
        r.fits = false;
        continue;
      }
      r.ink.rows[static_cast<std::size_t>(y)] |=
          static_cast<std::uint16_t>(0x8000 >> (column - first));
    }
  }
  r.ink.width = last < first ? 0 : last - first + 1;
  r.left = std::max(0, glyph->bitmap_left + (last < first ? 0 : first));
  r.advance = static_cast<int>(glyph->advance.x >> 6);
  return r;
}

// The rows a glyph's ink spans, from its first to its last.
int InkHeight(const GlyphInk& ink) {
  int first = CellSize, last = -1;
  for (int row = 0; row < CellSize; ++row)
    if (ink.rows[static_cast<std::size_t>(row)] != 0) first = std::min(first, row), last = row;
  return last < first ? 0 : last - first + 1;
}

// Every glyph at the chosen size, with its renderings at the other widths
// from the narrowest share of the font's width to the widest, in eighths of
// a pixel to the em across (the outline hinted at the whole size below and
// drawn that much wider): for each width of ink, the one drawn nearest the
// chosen size. A glyph's ink must lie inside its cell at the chosen size: a
// font choice that spills is refused rather than cut; a wider rendering
// that spills is left out.
constexpr int Eighths = 8;
std::vector<GlyphArt> RenderGlyphs(FT_Library library, const FontChoice& choice) {
  Face face(library, choice);
  std::vector<GlyphArt> glyphs(CodeCount);
  const int chosenWidth = choice.pixelWidth * Eighths;
  const int narrowest = static_cast<int>(std::ceil(chosenWidth * NarrowestShare));
  const int widest = static_cast<int>(std::floor(chosenWidth * WidestShare));
  std::vector<int> widths = {chosenWidth};
  for (int step = 1; step <= widest - narrowest; ++step)
    for (int width : {chosenWidth - step, chosenWidth + step})
      if (width >= narrowest && width <= widest) widths.push_back(width);
  for (int width : widths) {
    const bool chosen = width == chosenWidth;
    const int whole = width / Eighths;
    if (!SelectSize(face.face, whole, choice.pixelSize)) {
      if (chosen)
        throw std::runtime_error(choice.source + " has no size " +
                                 std::to_string(choice.pixelWidth) + "x" +
                                 std::to_string(choice.pixelSize));
      continue;
    }
    FT_Matrix wider = {(0x10000 * width + whole * Eighths / 2) / (whole * Eighths), 0, 0, 0x10000};
    FT_Set_Transform(face.face, width % Eighths == 0 ? nullptr : &wider, nullptr);
    for (int code = FirstCode; code <= LastCode; ++code) {
      const Rendered r = RenderGlyph(face.face, choice, code);
      GlyphArt& art = glyphs[static_cast<std::size_t>(code)];
      if (chosen) {
        if (!r.fits)
          throw std::runtime_error(choice.output + ": code " + std::to_string(code) +
                                   " does not fit its cell");
        art.advance = r.advance;
        art.left = r.left;
        art.inks.push_back(r.ink);
        continue;
      }
      const bool known = std::any_of(art.inks.begin(), art.inks.end(),
                                     [&](const GlyphInk& ink) { return ink.width == r.ink.width; });
      // A glyph drawn narrower than half its own ink no longer reads as
      // itself, nor a dash drawn no wider than tall (it would be a dot).
      const GlyphInk& own = art.inks.front();
      const bool stem = own.width <= StemWidth;
      const int tall = InkHeight(own);
      const bool legible =
          2 * r.ink.width >= own.width && (own.width <= tall || r.ink.width > tall);
      if (r.fits && r.ink.width > 0 && !known && !stem && legible) art.inks.push_back(r.ink);
    }
  }
  FT_Set_Transform(face.face, nullptr, nullptr);
  return glyphs;
}

std::vector<Slot> BuildFont(const std::vector<GlyphArt>& glyphs, const Advances& advances,
                            const FontChoice& choice) {
  std::vector<Slot> slots(1);
  int widest = 0;
  for (int code = FirstCode; code <= LastCode; ++code) {
    Slot slot{};
    const GlyphArt& art = glyphs[static_cast<std::size_t>(code)];
    const PlacedInk placed = PlaceGlyph(art, advances[code]);
    if (placed.ink != nullptr)
      for (int row = 0; row < CellSize; ++row)
        slot[static_cast<std::size_t>(row)] = static_cast<std::uint16_t>(
            placed.ink->rows[static_cast<std::size_t>(row)] >> placed.left);
    slot[16] = static_cast<std::uint16_t>(advances[code]);
    widest = std::max(widest, advances[code]);
    slots.push_back(slot);
  }
  Slot& header = slots[0];
  header[0] = static_cast<std::uint16_t>(widest);  // fixed width: the widest advance
  header[1] = 0;                                   // glyph offset -31: slot 1 is the space
  header[2] = Signature;
  header[4] = static_cast<std::uint16_t>(choice.underlineRow);
  header[7] = ProportionalType;
  return slots;
}

void WriteFont(const std::string& path, const std::vector<Slot>& slots) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const Slot& slot : slots)
    for (std::uint16_t word : slot) {
      const char bytes[2] = {static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)};
      out.write(bytes, 2);
    }
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The widest a letter gap of a word strays from the font's usual one (the
// commonest gap of the rules' texts with the font's own widths), over every
// text of the rules.
struct GapSpread {
  int usual = 0;
  int wider = 0, narrower = 0;  // the most beyond the usual, each way
};
GapSpread LetterGapSpread(const std::vector<GlyphArt>& glyphs, const Advances& own,
                          const Advances& advances, const std::vector<LayoutRule>& rules) {
  std::array<int, 2 * CellSize> counts{};
  for (const LayoutRule& rule : rules)
    for (const WordOf& word : rule.words)
      for (int gap : LetterGaps(glyphs, own, word.text))
        ++counts[static_cast<std::size_t>(std::clamp(gap + CellSize, 0, 2 * CellSize - 1))];
  GapSpread spread;
  spread.usual =
      static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin()) - CellSize;
  for (const LayoutRule& rule : rules)
    for (const WordOf& word : rule.words)
      for (int gap : LetterGaps(glyphs, advances, word.text)) {
        spread.wider = std::max(spread.wider, gap - spread.usual);
        spread.narrower = std::max(spread.narrower, spread.usual - gap);
      }
  return spread;
}

// How each rule fares with the font's own widths and with the solved ones,
// and for each rule the solved widths miss, the rules it conflicts with.
void Report(const FontChoice& choice, const std::vector<GlyphArt>& glyphs,
            const std::vector<LayoutRule>& rules, const Advances& solved) {
  Advances own{};
  for (int code = 0; code < CodeCount; ++code)
    own[code] = glyphs[static_cast<std::size_t>(code)].advance;
  std::cout << choice.output << ": advances";
  for (int code = FirstCode; code < LastCode; ++code)
    if (solved[code] != own[code])
      std::cout << " '" << static_cast<char>(code) << "' " << own[code] << ">" << solved[code];
  std::cout << "\n";
  if (rules.empty()) return;
  const GapSpread before = LetterGapSpread(glyphs, own, own, rules);
  const GapSpread after = LetterGapSpread(glyphs, own, solved, rules);
  std::cout << "  letter gaps (usual " << before.usual << "): " << before.narrower << " narrower, "
            << before.wider << " wider -> " << after.narrower << " narrower, " << after.wider
            << " wider\n";
  for (std::size_t r = 0; r < rules.size(); ++r) {
    const LayoutRule& rule = rules[r];
    const RuleError was = Evaluate(glyphs, own, rule);
    const RuleError is = Evaluate(glyphs, solved, rule);
    if (rule.rule == Rule::Inside && was.excess == 0 && is.excess == 0) continue;
    std::cout << "  " << rule.where << ": ";
    if (rule.rule == Rule::Inside)
      std::cout << "past the margin by " << was.excess << " -> " << is.excess << "\n";
    else
      std::cout << was.error << " -> " << is.error << " (tolerance " << rule.tolerance << ")\n";
    if (is.excess == 0) continue;
    const ConflictReport conflict = Conflicts(glyphs, rules, solved, r);
    std::cout << "    missed by " << conflict.before << "; held first, by " << conflict.after;
    for (const Conflict& c : conflict.with)
      std::cout << ", when " << c.where << " misses by " << c.excess;
    std::cout << "\n";
  }
}

}  // namespace
}  // namespace kelvarin::fonts

int main(int argc, char** argv) {
  using namespace kelvarin::fonts;
  const bool report = argc == 4 && std::string(argv[3]) == "--report";
  if (argc != 3 && !report) {
    std::cerr << "usage: make_fonts CHOICES OUTPUT_FOLDER [--report]\n";
    return 2;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    std::cerr << "make_fonts: FreeType does not start\n";
    return 1;
  }
  int status = 0;
  try {
    for (const FontChoice& choice : ReadChoices(argv[1])) {
      const std::vector<GlyphArt> glyphs = RenderGlyphs(library, choice);
      const std::vector<LayoutRule> rules = LayoutRules(choice.role);
      const Advances advances = SolveAdvances(glyphs, rules);
      if (report) Report(choice, glyphs, rules, advances);
      WriteFont(std::string(argv[2]) + "/" + choice.output, BuildFont(glyphs, advances, choice));
    }
  } catch (const std::exception& e) {
    std::cerr << "make_fonts: " << e.what() << "\n";
    status = 1;
  }
  FT_Done_FreeType(library);
  return status;
}
