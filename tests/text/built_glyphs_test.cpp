// The built fonts draw the right letter for each character: every printable
// character drawn with PrintFnt from the game's font files shows the same
// shape as the character's glyph rendered afresh from the font's source at
// the size its choice names. A character the font gives another advance
// than the source's own is rendered narrower or wider from the same source,
// so that its ink fills the advance less the glyph's side bearings (its
// own; below its own advance, at most a column either side): the
// rendering, between 0.45 and twice the named size across in eighths of a
// pixel, whose ink is that wide (of two renderings as wide, the one nearer
// the named size), at least half its own and, for a dash, wider than
// tall. A glyph one stem wide keeps its own rendering.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "text/GETFONT.h"
#include "text/PRINTFNT.h"

namespace kelvarin {
namespace {

// A shape: the rows of its ink, cut to the box around it.
using Shape = std::vector<std::string>;

Shape Cropped(const std::vector<std::string>& rows) {
  int top = -1, bottom = -1, left = 1 << 20, right = -1;
  for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
    const std::size_t first = rows[static_cast<std::size_t>(y)].find('#');
    if (first == std::string::npos) continue;
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, static_cast<int>(first));
    right = std::max(right, static_cast<int>(rows[static_cast<std::size_t>(y)].rfind('#')));
  }
  Shape shape;
  for (int y = top; top >= 0 && y <= bottom; ++y)
    shape.push_back(rows[static_cast<std::size_t>(y)].substr(
        static_cast<std::size_t>(left), static_cast<std::size_t>(right - left + 1)));
  return shape;
}

std::string Picture(const Shape& shape) {
  std::string text;
  for (const std::string& row : shape) text += "\n" + row;
  return text;
}

// One font file and what it is rendered from.
struct Choice {
  std::string file, source;
  int width = 0, height = 0;  // pixels to the em, across and upright
};

std::vector<Choice> ReadChoices() {
  std::ifstream in(KELVARIN_FONT_CHOICES);
  std::vector<Choice> choices;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Choice c;
    std::string size;
    fields >> c.file >> c.source >> size;
    char by = 0;
    std::istringstream sizes(size);
    if (size.find('x') == std::string::npos) {
      sizes >> c.height;
      c.width = c.height;
    } else {
      sizes >> c.width >> by >> c.height;
    }
    choices.push_back(c);
  }
  return choices;
}

// The character's glyph from the font's source at `across` pixels to the em
// across and the choice's height, one bit a pixel, with its advance.
struct Rendering {
  Shape shape;
  int advance = 0;
  int left = 0;  // the columns before its ink
};

// `eighths` counts eighths of a pixel: the outline is hinted at the whole
// size below and drawn that much wider.
Rendering Render(FT_Face face, const Choice& choice, int eighths, int code) {
  const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
  const int whole = eighths / 8;
  FT_Matrix wider = {(0x10000 * eighths + whole * 4) / (whole * 8), 0, 0, 0x10000};
  if (index == 0 || FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(whole),
                                       static_cast<FT_UInt>(choice.height)) != 0)
    return {};
  FT_Set_Transform(face, eighths % 8 == 0 ? nullptr : &wider, nullptr);
  const bool loaded =
      FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0;
  FT_Set_Transform(face, nullptr, nullptr);
  if (!loaded) return {};
  std::vector<std::string> rows;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    std::string line;
    for (unsigned column = 0; column < bitmap.width; ++column)
      line += (bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column / 8] &
               (0x80 >> (column % 8)))
                  ? '#'
                  : '.';
    rows.push_back(line);
  }
  std::size_t first = std::string::npos;
  for (const std::string& row : rows) first = std::min(first, row.find('#'));
  const int left =
      face->glyph->bitmap_left + (first == std::string::npos ? 0 : static_cast<int>(first));
  return {Cropped(rows), static_cast<int>(face->glyph->advance.x >> 6), std::max(0, left)};
}

int InkWidth(const Shape& shape) {
  return shape.empty() ? 0 : static_cast<int>(shape.front().size());
}

// The shape a character given `advance` pixels should show, as above.
// Empty when no rendering is that wide.
Shape ExpectedShape(FT_Face face, const Choice& choice, int code, int advance) {
  const Rendering own = Render(face, choice, choice.width * 8, code);
  // A glyph one stem wide (two columns at most) keeps its own rendering.
  if (advance == own.advance || InkWidth(own.shape) <= 2) return own.shape;
  // Below its own advance a glyph keeps at most a column either side.
  int left = own.left, right = own.advance - own.left - InkWidth(own.shape);
  if (advance < own.advance) left = std::min(left, 1), right = std::min(right, 1);
  const int room = advance - left - right;
  // Outwards from the named size in eighths of a pixel, so that of two
  // renderings as wide the nearer one comes first.
  const int named = choice.width * 8;
  for (int step = 0; step <= 2 * named; ++step)
    for (int across : {named - step, named + step}) {
      if (across * 20 < named * 9 || across > 2 * named) continue;
      Shape shape = Render(face, choice, across, code).shape;
      const int tall = static_cast<int>(own.shape.size());
      const bool legible =
          2 * room >= InkWidth(own.shape) && (InkWidth(own.shape) <= tall || room > tall);
      if (InkWidth(shape) == room && legible) return shape;
    }
  return {};
}

// The advance each character takes in a font file: word 16 of its slot of
// 17 words, the blank's slot following the header.
std::vector<int> FileAdvances(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<int> advances(128, -1);
  for (int code = 32; code < 128; ++code) {
    const std::size_t at = (static_cast<std::size_t>(code - 31) * 17 + 16) * 2;
    if (at + 1 < bytes.size())
      advances[static_cast<std::size_t>(code)] = bytes[at] | bytes[at + 1] << 8;
  }
  return advances;
}

// The character drawn by PrintFnt from the built font.
Shape DrawnShape(const FontStore& store, int font, int code) {
  Surface surface;
  constexpr int X = 100, Y = 100;
  PrintText(surface, store, std::string(1, static_cast<char>(code)), X, Y, 15, font, 1, 0);
  std::vector<std::string> rows;
  for (int y = Y - 4; y < Y + 20; ++y) {
    std::string line;
    for (int x = X - 4; x < X + 20; ++x)
      line += surface.pages[0][static_cast<std::size_t>(y * ScreenWidth + x)] != 0 ? '#' : '.';
    rows.push_back(line);
  }
  return Cropped(rows);
}

TEST(BuiltGlyphsTest, EveryPrintableCharacterDrawsItsOwnGlyph) {
  const std::vector<Choice> choices = ReadChoices();
  ASSERT_EQ(choices.size(), 3u);
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(KELVARIN_GAME_DIR);
  FontStore store = EmptyFontStore();
  for (const Choice& choice : choices) {
    int font = 0, error = 0;
    GetFont(store, choice.file, font, error);
    ASSERT_EQ(error, 0) << choice.file;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, choice.source.c_str(), 0, &face), 0) << choice.source;
    const std::vector<int> advances = FileAdvances(choice.file);
    std::string wrong, first;
    for (int code = 33; code <= 126; ++code) {
      const Shape drawn = DrawnShape(store, font, code);
      const Shape rendered =
          ExpectedShape(face, choice, code, advances[static_cast<std::size_t>(code)]);
      EXPECT_FALSE(rendered.empty())
          << choice.file << " code " << code << " has no rendering for its advance";
      if (drawn == rendered) continue;
      if (wrong.empty()) first = Picture(drawn) + "\ninstead of" + Picture(rendered);
      wrong += static_cast<char>(code);
    }
    EXPECT_EQ(wrong, "") << choice.file << " draws these characters wrong; the first draws"
                         << first;
    FT_Done_Face(face);
  }
  std::filesystem::current_path(previous);
  FT_Done_FreeType(library);
}

}  // namespace
}  // namespace kelvarin
