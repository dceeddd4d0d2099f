/*
 * Draws text with PrintFnt on an in-memory surface and compares the painted pixels, by position
 * and colour, with the expected ones. The fixture writes small synthetic font files, loads them
 * through GetFont and hands the returned number to PrintFnt. Parameterised suites hold the case
 * tables for swaps inside the text, directions, underlines, spreading and font types. PrintFnt
 * takes scale, underline and direction by reference and may change them, so tests that check those
 * variables afterwards call it directly, while the Print helper works on copies.
 */
#include "text/PRINTFNT.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "font_files.h"
#include "platform/program_end.h"
#include "platform/surface.h"
#include "text/GETFONT.h"

namespace kelvarin {
namespace {

using testing::FontFolder;
using testing::TinyFont;
using testing::WriteFont;

// (x, y, colour) of every pixel that is not 0.
using Pixels = std::set<std::tuple<int, int, int>>;

// A pixel drawn in colour 0 looks the same as an untouched one, so tests must print in a nonzero
// colour for the result to show. The page is read row by row, ScreenWidth bytes to a row.
Pixels Painted(const Surface& surface, int page = 0) {
  Pixels pixels;
  const Page& p = surface.pages[static_cast<std::size_t>(page)];
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      if (p[static_cast<std::size_t>(y * ScreenWidth + x)] != 0)
        pixels.emplace(x, y, p[static_cast<std::size_t>(y * ScreenWidth + x)]);
  return pixels;
}

Pixels InColour(int colour, std::initializer_list<std::pair<int, int>> points) {
  Pixels pixels;
  for (auto [x, y] : points) pixels.emplace(x, y, colour);
  return pixels;
}

// Kept as a separate string because a hex escape takes in every hex digit after it: "\x1bB" in one
// literal would be read as a single character, while Esc + "B" gives two.
const std::string Esc = "\x1b";

// Font 2 of the store unless a test loads more. Glyphs are one pixel (bit 15
// of row 1) advancing 8; the space advances 5.
class PrintFntTest : public FontFolder {
 protected:
  // Words 0 to 15 of a glyph are its rows, and word 16 is its advance. Making the space 5 wide
  // instead of 8 lets a test tell a blank from a letter by where the next letter lands.
  static TinyFont OnePixelFont(int type = 168) {
    TinyFont font(type);
    font.OnePixelGlyphs();
    font.Glyph(' ')[16] = 5;
    return font;
  }
  // The file name comes from the store's size, so a second font in the same test gets its own file
  // once the first has been added. The check on error is not fatal: after a failed load the test
  // goes on with whatever number GetFont left.
  int Load(const TinyFont& font) {
    const std::string name = "F" + std::to_string(store.size()) + ".JFT";
    WriteFont(name, font);
    int number = 0;
    int error = 0;
    GetFont(store, name, number, error);
    EXPECT_EQ(error, 0);
    return number;
  }
  // The last three parameters are copies, so anything PrintFnt writes back to them is lost here.
  // Use PrintFnt itself when the values after the call matter.
  void Print(std::string_view text, int x, int y, int colour, int font, int scale = 1,
             int underline = 0, int direction = 0) {
    PrintFnt(surface, store, text, x, y, colour, font, scale, underline, direction);
  }

  // A new fixture is built for each test, so fonts, pixels and the line pattern do not carry over.
  // A font must be loaded into this store before text is printed with it.
  FontStore store = EmptyFontStore();
  Surface surface;
};

// ---- colours and fonts inside the text ------------------------------------------

TEST_F(PrintFntTest, ColourSwapShowsTheKeyLetterInTheSecondColour) {
  const int font = Load(OnePixelFont());

  // The colour holds two: 239 = 14 * 16 + 15, so text starts in 15 and the first ESC bar switches
  // to 14, the next one back. The pairs have no width: D lands at 108 and the ten glyphs of
  // ">irections" start at 116.
  Print("<" + Esc + "|D" + Esc + "|>irections", 100, 50, 239, font);

  Pixels expected = InColour(15, {{100, 50}});
  expected.emplace(108, 50, 14);
  for (int i = 0; i < 10; ++i) expected.emplace(116 + 8 * i, 50, 15);
  EXPECT_EQ(Painted(surface), expected);
}

struct EscapeCase {
  // Becomes part of the test's name through the lambda at the end of the list, so it must be
  // unique within the list and made of letters, digits or underscores.
  const char* what;
  std::string text;
  int colour;
  Pixels expected;
};
// Names the case in the test list.
void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.what; }

class EscapeTest : public PrintFntTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeTest, PairsTakeNoRoom) {
  const int font = Load(OnePixelFont());
  Print(GetParam().text, 10, 20, GetParam().colour, font);
  EXPECT_EQ(Painted(surface), GetParam().expected);
}

// Colour 7 has a zero upper part, and a swap then keeps drawing in 7 instead of turning to the
// invisible colour 0. An ESC not followed by a swap character takes the space's width: A at 10,
// then 8 + 5, puts B at 23.
INSTANTIATE_TEST_SUITE_P(
    Escapes, EscapeTest,
    ::testing::Values(EscapeCase{"OneColourSwapsToItself", "A" + Esc + "|B", 7,
                                 InColour(7, {{10, 20}, {18, 20}})},
                      // With the offset -31 the semicolon is the other escape character.
                      EscapeCase{"SemicolonBarSwapsToo", "A;|B", 239, {{10, 20, 15}, {18, 20, 14}}},
                      // ESC before anything else is an ordinary character: a blank of 5.
                      EscapeCase{"EscBeforeLetterIsABlank", "A" + Esc + "B", 7,
                                 InColour(7, {{10, 20}, {23, 20}})},
                      EscapeCase{"EscAtTheEndIsABlank", "A" + Esc, 7, InColour(7, {{10, 20}})},
                      EscapeCase{"SemicolonAloneIsDrawn", "A;B", 7,
                                 InColour(7, {{10, 20}, {18, 20}, {26, 20}})}),
    [](const ::testing::TestParamInfo<EscapeCase>& c) { return c.param.what; });

TEST_F(PrintFntTest, FontSwapChangesGlyphsAndWidths) {
  const int first = Load(OnePixelFont());
  TinyFont other(168, 10);
  other.OnePixelGlyphs(14);  // one pixel, one column to the right
  const int second = Load(other);

  // The font number is packed like the colour, first font in the low four bits and second above
  // them. B starts at 18 but its pixel is one column in, so it shows at 19; its advance of 10 then
  // puts C, back in the first font, at 28.
  Print("A" + Esc + "\\B" + Esc + "\\C", 10, 20, 7, second * 16 + first);

  EXPECT_EQ(Painted(surface), InColour(7, {{10, 20}, {19, 20}, {28, 20}}));
}

// ---- geometry ------------------------------------------------------------------

struct DirectionCase {
  const char* what;
  int direction;
  int scale;
  std::string text;
  std::vector<std::pair<int, int>> expected;  // relative to (x, y)
};
// Names the case in the test list.
void PrintTo(const DirectionCase& c, std::ostream* out) { *out << c.what; }

class DirectionTest : public PrintFntTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(DirectionTest, GlyphPixelsLandWhereTheDirectionPutsThem) {
  // The three pixels form a corner, so a mirrored glyph would land on other pixels. A single pixel
  // could not show that.
  TinyFont font = OnePixelFont();
  font.Glyph('L')[0] = 0xC000;  // bits 15 and 14 of row 1,
  font.Glyph('L')[1] = 0x8000;  // bit 15 of row 2
  const int number = Load(font);
  // Directions 1 to 3 paint to the left of or above the start position, so it must lie far enough
  // inside the screen for the negative offsets.
  const int x = 300;
  const int y = 150;

  Print(GetParam().text, x, y, 9, number, GetParam().scale, 0, GetParam().direction);

  Pixels expected;
  for (auto [dx, dy] : GetParam().expected) expected.emplace(x + dx, y + dy, 9);
  EXPECT_EQ(Painted(surface), expected);
}

// At scale 1 the pixel in row r and column c, both counted from 0, lands at (c, r) in direction 0,
// (-2 - r, c) in 1, (-2 - c, -2 - r) in 2 and (r, -2 - c) in 3. The offset of 2 does not grow with
// the scale: at scale 2, direction 1 still starts at -2 and covers -2 and -3.
INSTANTIATE_TEST_SUITE_P(
    Directions, DirectionTest,
    ::testing::Values(
        DirectionCase{"NormalScale2", 0, 2, "A", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        DirectionCase{"DownScale2", 1, 2, "A", {{-2, 0}, {-3, 0}, {-2, 1}, {-3, 1}}},
        DirectionCase{"UpsideDownScale2", 2, 2, "A", {{-2, -2}, {-3, -2}, {-2, -3}, {-3, -3}}},
        DirectionCase{"UpwardsScale2", 3, 2, "A", {{0, -2}, {1, -2}, {0, -3}, {1, -3}}},
        DirectionCase{"NormalAdvances", 0, 1, "AA", {{0, 0}, {8, 0}}},
        DirectionCase{"DownAdvances", 1, 1, "AA", {{-2, 0}, {-2, 8}}},
        DirectionCase{"UpsideDownAdvances", 2, 1, "AA", {{-2, -2}, {-10, -2}}},
        DirectionCase{"UpwardsAdvances", 3, 1, "AA", {{0, -2}, {0, -10}}},
        DirectionCase{"NormalShape", 0, 1, "L", {{0, 0}, {1, 0}, {0, 1}}},
        DirectionCase{"DownShape", 1, 1, "L", {{-2, 0}, {-2, 1}, {-3, 0}}},
        DirectionCase{"UpsideDownShape", 2, 1, "L", {{-2, -2}, {-3, -2}, {-2, -3}}},
        DirectionCase{"UpwardsShape", 3, 1, "L", {{0, -2}, {0, -3}, {1, -2}}}),
    [](const ::testing::TestParamInfo<DirectionCase>& c) { return c.param.what; });

TEST_F(PrintFntTest, MagnifiedPiecesFollowEachRowPattern) {
  TinyFont font = OnePixelFont();
  font.Glyph('B')[0] = 0x0001;  // the sixteenth pixel
  font.Glyph('C')[0] = 0x8001;
  const int number = Load(font);

  Print("ABAC", 100, 100, 5, number, 3);

  // At scale 3 a letter advances 24 and its sixteenth pixel starts at 15 * 3 = 45. A row is 48
  // pixels wide, so B's pixel at 69 to 71 lies beyond the next A, which starts at 48. Glyphs may
  // thus overlap the cells after them without erasing anything.
  std::vector<int> columns = {0,  1,  2,  24 + 45, 24 + 46, 24 + 47, 48,     49,
                              50, 72, 73, 74,      72 + 45, 72 + 46, 72 + 47};
  Pixels expected;
  for (int column : columns)
    for (int row = 0; row < 3; ++row) expected.emplace(100 + column, 100 + row, 5);
  EXPECT_EQ(Painted(surface), expected);
}

TEST_F(PrintFntTest, TextGoesToTheDirectPage) {
  const int font = Load(OnePixelFont());
  // Only the direct page is changed here, so page 0 must stay empty.
  SetDirectPage(surface, Page1Offset);

  Print("A", 10, 20, 7, font);

  EXPECT_TRUE(Painted(surface, 0).empty());
  EXPECT_EQ(Painted(surface, 1), InColour(7, {{10, 20}}));
}

TEST_F(PrintFntTest, ScaleZeroCountsAsOne) {
  const int font = Load(OnePixelFont());
  int scale = 0;
  int underline = 0;
  int direction = 0;

  // Called directly because the 0 is replaced by 1 in the caller's variable, which the Print
  // helper would hide.
  PrintFnt(surface, store, "AA", 10, 20, 7, font, scale, underline, direction);

  EXPECT_EQ(scale, 1);
  EXPECT_EQ(Painted(surface), InColour(7, {{10, 20}, {18, 20}}));
}

TEST_F(PrintFntTest, CharactersOutsideThePrintableCodesAreBlanks) {
  const int font = Load(OnePixelFont());

  // The literal is split because A is a hex digit and would otherwise be taken into the escape
  // before it. Codes 200 and 10 each take the space's 5 pixels, giving A at 10, 10 + 8 + 5 = 23
  // and 36.
  Print(
      "A\xC8"
      "A\nA\x7F"
      "A",
      10, 20, 7, font);

  // 127 has a glyph of its own: one pixel, advance 8.
  EXPECT_EQ(Painted(surface), InColour(7, {{10, 20}, {23, 20}, {36, 20}, {44, 20}, {52, 20}}));
}

TEST_F(PrintFntTest, GlyphOutsideTheStoreDrawsNothing) {
  TinyFont font = OnePixelFont();
  font.Header()[1] = 1;  // glyph = code + 1: 200 is glyph 201, past a 97-slot file
  const int number = Load(font);

  Print(
      "\xC8"
      "A",
      10, 20, 7, number);

  // A lands at the start position itself, so a glyph missing from the file adds no width either.
  EXPECT_EQ(Painted(surface), InColour(7, {{10, 20}}));
}

// ---- underline -----------------------------------------------------------------

struct UnderlineCase {
  const char* what;
  int direction;
  int scale;
  std::string text;
  std::pair<int, int> from, to;  // relative to (x, y)
};
// Names the case in the test list.
void PrintTo(const UnderlineCase& c, std::ostream* out) { *out << c.what; }

class UnderlineTest : public PrintFntTest, public ::testing::WithParamInterface<UnderlineCase> {};

TEST_P(UnderlineTest, RunsUnderTheWholeText) {
  // With blank glyphs, the pixels found can only come from the underline.
  const int font = Load(TinyFont());  // blank glyphs advancing 8, underline row 14
  const int x = 300;
  const int y = 150;

  Print(GetParam().text, x, y, 12, font, GetParam().scale, 1, GetParam().direction);

  Pixels expected;
  const auto [fx, fy] = GetParam().from;
  const auto [tx, ty] = GetParam().to;
  // The ends are inclusive, and in directions 2 and 3 the line runs towards smaller coordinates,
  // hence the min and max.
  for (int px = std::min(fx, tx); px <= std::max(fx, tx); ++px)
    for (int py = std::min(fy, ty); py <= std::max(fy, ty); ++py)
      expected.emplace(x + px, y + py, 12);
  EXPECT_EQ(Painted(surface), expected);
  // The underline is drawn last and with a solid pattern, which stays set on the surface after the
  // call.
  EXPECT_EQ(surface.linePattern, 0xFFFF);
}

// The line is one pixel longer than the text: "AA" is 16 wide and the line covers -2 to 14.
// Directions 0 and 1 start it two pixels before the position, directions 2 and 3 at the position.
// Underline row 14 is scaled, so it becomes 28 at scale 2. An empty text still leaves the single
// starting pixel.
INSTANTIATE_TEST_SUITE_P(
    Underlines, UnderlineTest,
    ::testing::Values(UnderlineCase{"Normal", 0, 1, "AA", {-2, 14}, {14, 14}},
                      UnderlineCase{"NormalScale2", 0, 2, "AA", {-2, 28}, {30, 28}},
                      UnderlineCase{"Down", 1, 1, "AA", {-16, -2}, {-16, 14}},
                      UnderlineCase{"UpsideDown", 2, 1, "AA", {0, -16}, {-16, -16}},
                      UnderlineCase{"UpsideDownScale2", 2, 2, "AA", {0, -32}, {-32, -32}},
                      UnderlineCase{"Upwards", 3, 1, "AA", {14, 0}, {14, -16}},
                      UnderlineCase{"UpwardsScale2", 3, 2, "AA", {30, 0}, {30, -32}},
                      UnderlineCase{"EmptyTextIsOnePixel", 0, 1, "", {-2, 14}, {-2, 14}},
                      UnderlineCase{"EmptyTextScale2", 0, 2, "", {-2, 28}, {-2, 28}}),
    [](const ::testing::TestParamInfo<UnderlineCase>& c) { return c.param.what; });

TEST_F(PrintFntTest, EmptyTextDrawsNothing) {
  // The font type is looked at only when a glyph has to be drawn, so type 0 passes here, although
  // an unknown type ends the program as soon as there is a letter.
  TinyFont font(0);  // not even a font type is needed
  const int number = Load(font);
  Print("", 10, 20, 7, number);
  EXPECT_TRUE(Painted(surface).empty());
}

// ---- spreading ----------------------------------------------------------------

struct SpreadCase {
  // An underline value below -1 means spreading: its size replaces the width of a blank, and
  // direction then counts the blanks, from the left, that get one pixel more.
  const char* what;
  int underline;
  int direction;  // the count of blanks widened by one more
  int scale;
  std::vector<int> letters;  // x of each letter's pixel, relative to x
};
// Names the case in the test list.
void PrintTo(const SpreadCase& c, std::ostream* out) { *out << c.what; }

class SpreadTest : public PrintFntTest, public ::testing::WithParamInterface<SpreadCase> {};

TEST_P(SpreadTest, WidensBlanksInDirectionZeroWithoutUnderline) {
  const int font = Load(OnePixelFont());
  int scale = GetParam().scale;
  int underline = GetParam().underline;
  int direction = GetParam().direction;

  PrintFnt(surface, store, "A A A", 100, 50, 7, font, scale, underline, direction);

  // Spreading uses up both arguments: they come back as 0, so a caller that wants the next text
  // spread must set them again.
  EXPECT_EQ(underline, 0);
  EXPECT_EQ(direction, 0);
  Pixels expected;
  // Walks the scale by scale square that one glyph pixel becomes, d % scale being the column and d
  // / scale the row.
  for (int letter : GetParam().letters)
    for (int d = 0; d < scale * scale; ++d)
      expected.emplace(100 + letter + d % scale, 50 + d / scale, 7);
  EXPECT_EQ(Painted(surface), expected);
}

// With -5 and one extra, the second A lands at 8 + 5 + 1 = 14 and the third at 14 + 8 + 5 = 27.
// The -2 case proves that the width comes from the argument, since the font's own space is 5. At
// scale 2 the letter takes 16 but the blank stays 5, giving 21.
INSTANTIATE_TEST_SUITE_P(
    Spreads, SpreadTest,
    ::testing::Values(SpreadCase{"BothBlanksOneMore", -5, 2, 1, {0, 14, 28}},
                      SpreadCase{"FirstBlankOneMore", -5, 1, 1, {0, 14, 27}},
                      SpreadCase{"CountTakenAsItsSize", -5, -1, 1, {0, 14, 27}},
                      SpreadCase{"NoneMore", -2, 0, 1, {0, 10, 20}},
                      SpreadCase{"SpreadIsNotScaled", -5, 0, 2, {0, 21, 42}}),
    [](const ::testing::TestParamInfo<SpreadCase>& c) { return c.param.what; });

TEST_F(PrintFntTest, UnderlineMinusOneIsAnUnderline) {
  const int font = Load(TinyFont());
  int scale = 1;
  int underline = -1;
  int direction = 0;

  PrintFnt(surface, store, "A", 10, 20, 7, font, scale, underline, direction);

  // Unlike the spreading values, -1 is left as it was.
  EXPECT_EQ(underline, -1);
  EXPECT_EQ(Painted(surface).size(), 9u);  // (8, 34) .. (16, 34)
}

// ---- font types ----------------------------------------------------------------

struct TypeCase {
  int type;
  int second;  // where the second letter lands, relative to x
};

class FontTypeTest : public PrintFntTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(FontTypeTest, AdvanceComesFromTheGlyphOrTheFixedWidth) {
  TinyFont font = OnePixelFont(GetParam().type);
  // Word 0 of the header is the fixed width. It is set to 11, unlike the glyphs' own 8, so the
  // second letter's place tells which of the two was used.
  font.Header()[0] = 11;
  const int number = Load(font);

  Print("AA", 10, 20, 7, number);

  EXPECT_EQ(Painted(surface), InColour(7, {{10, 20}, {10 + GetParam().second, 20}}));
}

// Types 168 and 174 advance by the glyph's own width, 145 and 204 by the fixed one. Painting of
// spread gaps, tested below, splits them differently: 174 and 145 paint, 168 and 204 do not.
INSTANTIATE_TEST_SUITE_P(Types, FontTypeTest,
                         ::testing::Values(TypeCase{168, 8}, TypeCase{174, 8}, TypeCase{145, 11},
                                           TypeCase{204, 11}));

struct GapCase {
  int type;
  bool paints;
};

class GapTest : public PrintFntTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(GapTest, PaintingTypesFillSpreadGapsInTheArgumentsColour) {
  const int font = Load(OnePixelFont(GetParam().type));
  int scale = 1;
  int underline = -4;
  int direction = 0;

  // The swap before the blank does not change the gap's colour.
  PrintFnt(surface, store, "A" + Esc + "| A", 100, 50, 239, font, scale, underline, direction);

  Pixels expected = {{100, 50, 15}, {112, 50, 14}};
  // The gap is as wide as the spread, 108 to 111 for -4, and sixteen rows high, ending on the
  // text's y and reaching upwards from it. It takes colour 15, the low part of 239, even though
  // the next letter is already in 14.
  if (GetParam().paints)
    for (int row = 50 - 15; row <= 50; ++row)
      for (int x = 108; x <= 111; ++x) expected.emplace(x, row, 15);
  EXPECT_EQ(Painted(surface), expected);
}

INSTANTIATE_TEST_SUITE_P(Types, GapTest,
                         ::testing::Values(GapCase{174, true}, GapCase{145, true},
                                           GapCase{168, false}, GapCase{204, false}));

TEST_F(PrintFntTest, PaintingTypesLeaveUnspreadBlanksAlone) {
  const int font = Load(OnePixelFont(145));
  Print("A A", 100, 50, 7, font);
  // Type 145 gives the blank its fixed width of 8 instead of the space glyph's 5, so the second
  // letter stands at 116.
  EXPECT_EQ(Painted(surface), InColour(7, {{100, 50}, {108 + 8, 50}}));
}

TEST_F(PrintFntTest, OtherFontTypesEndTheProgram) {
  const int font = Load(OnePixelFont(100));
  try {
    Print("A", 10, 20, 7, font);
    FAIL() << "no stop";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code, 1);
    EXPECT_EQ(end.message, "CASE ELSE expected");
  }
}

TEST_F(PrintFntTest, FontNotLoadedEndsTheProgram) {
  Load(OnePixelFont());
  EXPECT_THROW(Print("A", 10, 20, 7, 5), ProgramEnd);
}

TEST_F(PrintFntTest, SpreadBlanksNeedNoFontType) {
  const int font = Load(OnePixelFont(100));
  int scale = 1;
  int underline = -3;
  int direction = 0;
  // Type 100 would end the program for a letter, but a spread blank takes its width from the
  // argument and needs no glyph.
  EXPECT_NO_THROW(PrintFnt(surface, store, "  ", 10, 20, 7, font, scale, underline, direction));
}

// ---- what the call leaves ------------------------------------------------------

struct LeftCase {
  int direction;
  int scale;
  int pattern;  // the last piece drawn
};

class StyleLeftTest : public PrintFntTest, public ::testing::WithParamInterface<LeftCase> {};

// Rows are drawn top first, or bottom first in the directions 2 and 3;
// the line pattern keeps the last piece.
TEST_P(StyleLeftTest, VariablesAsGivenAndPatternAsLastSet) {
  TinyFont font = OnePixelFont();
  // Two rows with different patterns are needed to see from the surface which one was drawn last.
  font.Glyph('A')[1] = 0x4000;  // row 2 under the pixel of row 1
  const int number = Load(font);
  int scale = GetParam().scale;
  int underline = 0;
  int direction = GetParam().direction;

  PrintFnt(surface, store, "AA", 300, 150, 7, number, scale, underline, direction);

  EXPECT_EQ(scale, GetParam().scale);
  EXPECT_EQ(underline, 0);
  EXPECT_EQ(direction, GetParam().direction);
  EXPECT_EQ(surface.linePattern, GetParam().pattern);
}

// Directions 0 and 1 end on row 2, 0x4000, and directions 2 and 3 on row 1, 0x8000. The glyph's
// empty rows do not reset the pattern to 0. At scale 2 each bit is doubled from the left: bit 14
// becomes bits 13 and 12, 0x3000, and bit 15 becomes bits 15 and 14, 0xC000.
INSTANTIATE_TEST_SUITE_P(Left, StyleLeftTest,
                         ::testing::Values(LeftCase{0, 1, 0x4000}, LeftCase{1, 1, 0x4000},
                                           LeftCase{2, 1, 0x8000}, LeftCase{3, 1, 0x8000},
                                           LeftCase{1, 2, 0x3000}, LeftCase{3, 2, 0xC000}));

}  // namespace
}  // namespace kelvarin
