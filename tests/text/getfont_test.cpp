#include "text/GETFONT.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "font_files.h"

namespace kelvarin {
namespace {

using testing::FontBytes;
using testing::FontFolder;
using testing::TinyFont;
using testing::WriteBytes;
using testing::WriteFont;

struct Load {
  int fontNumber = -7;
  int error = -7;
};

Load LoadFont(FontStore& store, const std::string& name) {
  Load load;
  load.error = 0;
  GetFont(store, name, load.fontNumber, load.error);
  return load;
}

int UpperBound(const FontStore& store) { return static_cast<int>(store.size()) - 1; }

// The first `size` bytes of a 97-slot font of one-pixel glyphs, longer ones
// padded with 0xFF.
std::vector<unsigned char> FontPrefix(int size) {
  std::vector<unsigned char> bytes = FontBytes(TinyFont().OnePixelGlyphs());
  bytes.resize(static_cast<std::size_t>(size), 0xFF);
  return bytes;
}

// ---- the file name ------------------------------------------------------

struct NameCase {
  const char* name;
  const char* file;
};
// Names the case in the test list.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class FontFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FontFileNameTest, OpensTheUpperCaseStemWithJft) {
  EXPECT_EQ(FontFileName(GetParam().name), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FontFileNameTest,
    ::testing::Values(NameCase{"kelvari1 .fnt", "KELVARI1.JFT"},  // blank before the dot goes
                      NameCase{"kelvari1", "KELVARI1.JFT"},
                      NameCase{"KELVARIN.JFT", "KELVARIN.JFT"},
                      NameCase{"Ab-c_9.x.y", "AB-C_9.JFT"},  // only the part before the first dot
                      NameCase{"abc  ", "ABC  .JFT"},        // no dot: only upper-cased
                      NameCase{"a \xE9z.jft", "A \xE9Z.JFT"}));  // a..z only

// ---- loading ------------------------------------------------------------

class GetFontTest : public FontFolder {};

TEST_F(GetFontTest, FirstFontOfAnEmptyStoreIsNumberTwo) {
  TinyFont font;
  font.Glyph('A')[2] = 0x1234;  // row 3
  WriteFont("FIRST.JFT", font);
  FontStore store = EmptyFontStore();

  const Load load = LoadFont(store, "first");

  EXPECT_EQ(load.error, 0);
  EXPECT_EQ(load.fontNumber, 2);
  EXPECT_EQ(UpperBound(store), 3308);
  EXPECT_EQ(store[0], 0);
  EXPECT_EQ(store[1], 1);
  EXPECT_EQ(store[2], 10);
  EXPECT_EQ(store[3], 1659);
  for (int k = 4; k <= 10; ++k) EXPECT_EQ(store[k], 0) << "directory element " << k;
  EXPECT_EQ(store[11 + 2], 255);               // header word 2
  EXPECT_EQ(store[10 + 17 * 34 + 3], 0x1234);  // row 3 of glyph 34, the "A"
  EXPECT_EQ(store[10 + 17 * 34 + 17], 8);      // its advance
  EXPECT_EQ(store[1659], 8);                   // the last word of the file
  for (int k = 1660; k <= 3308; ++k) ASSERT_EQ(store[k], 0) << "element " << k;
}

TEST_F(GetFontTest, SecondFontFollowsTheFirst) {
  WriteFont("FIRST.JFT", TinyFont());
  TinyFont big(168, 8, 256);  // 257 slots: 8738 bytes
  big.slots[1][0] = 0x7777;
  WriteFont("SECOND.JFT", big);
  FontStore store = EmptyFontStore();
  LoadFont(store, "FIRST");

  const Load load = LoadFont(store, "SECOND");

  EXPECT_EQ(load.error, 0);
  EXPECT_EQ(load.fontNumber, 3);
  EXPECT_EQ(store[1], 2);
  EXPECT_EQ(store[3], 1659);
  EXPECT_EQ(store[4], 6028);
  EXPECT_EQ(UpperBound(store), 3308 + 8738);
  EXPECT_EQ(store[1659 + 1 + 2], 255);      // its header word 2
  EXPECT_EQ(store[1659 + 17 + 1], 0x7777);  // row 1 of its glyph 1
  EXPECT_EQ(store[11 + 2], 255);            // the first font is kept
}

TEST_F(GetFontTest, NameWithExtensionAndBlankOpensTheSameFile) {
  TinyFont font;
  font.Header()[0] = 13;
  WriteFont("LOWER.JFT", font);
  FontStore withExtension = EmptyFontStore();
  FontStore without = EmptyFontStore();

  EXPECT_EQ(LoadFont(withExtension, "lower .dat").error, 0);
  EXPECT_EQ(LoadFont(without, "lower").error, 0);
  EXPECT_EQ(withExtension, without);
  EXPECT_EQ(without[11], 13);
}

struct SignatureCase {
  int signature;
  int error;
};

class SignatureTest : public FontFolder, public ::testing::WithParamInterface<SignatureCase> {};

TEST_P(SignatureTest, OnlyTwoFiftyFiveAndTwoFiftyFourAreFonts) {
  TinyFont font;
  font.Header()[2] = static_cast<std::uint16_t>(GetParam().signature);
  WriteFont("SIGNED.JFT", font);
  FontStore store = EmptyFontStore();

  const Load load = LoadFont(store, "SIGNED");

  EXPECT_EQ(load.error, GetParam().error);
  EXPECT_EQ(load.fontNumber, GetParam().error == 0 ? 2 : 0);
  EXPECT_EQ(store[1], 1);  // resized and counted as used either way
}

INSTANTIATE_TEST_SUITE_P(Signatures, SignatureTest,
                         ::testing::Values(SignatureCase{255, 0}, SignatureCase{254, 0},
                                           SignatureCase{256, 4}, SignatureCase{0, 4},
                                           SignatureCase{0xFFFF, 4}, SignatureCase{0x01FF, 4}));

TEST_F(GetFontTest, MissingFileLeavesTheStoreAlone) {
  WriteFont("FIRST.JFT", TinyFont());
  FontStore empty = EmptyFontStore();
  FontStore filled = EmptyFontStore();
  LoadFont(filled, "FIRST");
  const FontStore filledBefore = filled;

  const Load intoEmpty = LoadFont(empty, "NOSUCH");
  const Load intoFilled = LoadFont(filled, "NOSUCH.JFT");

  EXPECT_EQ(intoEmpty.error, 2);
  EXPECT_EQ(intoEmpty.fontNumber, 0);
  EXPECT_EQ(empty, EmptyFontStore());
  EXPECT_EQ(intoFilled.error, 2);
  EXPECT_EQ(intoFilled.fontNumber, 0);
  EXPECT_EQ(filled, filledBefore);
}

TEST_F(GetFontTest, FolderOfTheNameIsAccessDenied) {
  std::filesystem::create_directory("FOLDER.JFT");
  FontStore store = EmptyFontStore();

  const Load load = LoadFont(store, "folder");

  EXPECT_EQ(load.error, 5);
  EXPECT_EQ(store, EmptyFontStore());
}

TEST_F(GetFontTest, EmptyNameIsPathNotFound) {
  FontStore store = EmptyFontStore();
  EXPECT_EQ(LoadFont(store, "").error, 3);
  EXPECT_EQ(LoadFont(store, ".JFT").error, 3);
  EXPECT_EQ(store, EmptyFontStore());
}

TEST_F(GetFontTest, FailedLoadKeepsItsNumberFree) {
  TinyFont bad;
  bad.Header()[2] = 256;
  WriteFont("BAD.JFT", bad);
  WriteFont("GOOD.JFT", TinyFont());

  FontStore store = EmptyFontStore();
  EXPECT_EQ(LoadFont(store, "BAD").error, 4);  // the store now counts one font
  EXPECT_EQ(LoadFont(store, "GOOD").fontNumber, 3);
  const Load failed = LoadFont(store, "BAD");
  EXPECT_EQ(failed.error, 4);
  EXPECT_EQ(store[1], 2);                            // not advanced by the failure
  EXPECT_EQ(LoadFont(store, "GOOD").fontNumber, 4);  // the number the failed one had
}

TEST_F(GetFontTest, StoreStopsBelowUpperBound32767) {
  TinyFont big(168, 8, 256);  // 8738 bytes
  WriteFont("BIG.JFT", big);
  WriteFont("SMALL.JFT", TinyFont());
  FontStore store = EmptyFontStore();
  ASSERT_EQ(LoadFont(store, "SMALL").error, 0);  // 3308
  ASSERT_EQ(LoadFont(store, "BIG").error, 0);    // 12046
  ASSERT_EQ(LoadFont(store, "BIG").error, 0);    // 20784
  ASSERT_EQ(LoadFont(store, "BIG").error, 0);    // 29522
  const FontStore before = store;

  const Load load = LoadFont(store, "BIG");  // 38260 would be too many

  EXPECT_EQ(load.error, 1);
  EXPECT_EQ(load.fontNumber, 0);
  EXPECT_EQ(store, before);
  WriteFont("HEADER.JFT", TinyFont(168, 8, 0));  // 34 bytes still fit: 29556
  EXPECT_EQ(LoadFont(store, "HEADER").fontNumber, 6);
}

TEST_F(GetFontTest, DirectoryHoldsEightFonts) {
  WriteFont("HEADER.JFT", TinyFont(168, 8, 0));  // one slot, 34 bytes
  FontStore store = EmptyFontStore();
  for (int number = 2; number <= 9; ++number)
    ASSERT_EQ(LoadFont(store, "HEADER").fontNumber, number);
  const FontStore before = store;

  const Load ninth = LoadFont(store, "HEADER");

  EXPECT_EQ(ninth.error, 1);
  EXPECT_EQ(ninth.fontNumber, 0);
  EXPECT_EQ(store, before);
  EXPECT_EQ(store[10], 10 + 8 * 17);
}

struct BoundCase {
  const char* what;
  int firstSize;   // 0: the file goes into an empty store
  int secondSize;  // the file tried
  int error;       // zeros: a bad signature when it is read at all
};
// Names the case in the test list.
void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.what; }

class UpperBoundTest : public FontFolder, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(UpperBoundTest, StoreGrowsToUpperBound32767AndNoFurther) {
  WriteBytes("FIRST.JFT", FontPrefix(GetParam().firstSize));
  WriteBytes("TRIED.JFT",
             std::vector<unsigned char>(static_cast<std::size_t>(GetParam().secondSize), 0));
  FontStore store = EmptyFontStore();
  if (GetParam().firstSize > 0) LoadFont(store, "FIRST");
  const FontStore before = store;

  const Load load = LoadFont(store, "TRIED");

  EXPECT_EQ(load.error, GetParam().error);
  if (load.error == 1)
    EXPECT_EQ(store, before);
  else
    EXPECT_EQ(UpperBound(store), 32767);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, UpperBoundTest,
    ::testing::Values(BoundCase{"EmptyStoreToTheBound", 0, 32757, 4},
                      BoundCase{"EmptyStorePastTheBound", 0, 32758, 1},
                      BoundCase{"FilledStoreToTheBound", 3298, 32767 - 3308, 4},
                      BoundCase{"FilledStorePastTheBound", 3298, 32768 - 3308, 1}),
    [](const ::testing::TestParamInfo<BoundCase>& c) { return c.param.what; });

// ---- files that are not whole fonts ---------------------------------------

struct ShortCase {
  const char* what;
  int size;   // the file is the first `size` bytes of a 97-slot font
  int error;  // into an empty store and into one holding a font
};
// Names the case in the test list.
void PrintTo(const ShortCase& c, std::ostream* out) { *out << c.what; }

class ShortFileTest : public FontFolder, public ::testing::WithParamInterface<ShortCase> {};

// A cut file is read whole, as far as it goes: its signature decides, and
// nothing lands outside the store.
TEST_P(ShortFileTest, LoadsWhatItHoldsInsideTheStore) {
  WriteBytes("CUT.JFT", FontPrefix(GetParam().size));
  WriteFont("GOOD.JFT", TinyFont());
  FontStore empty = EmptyFontStore();
  FontStore filled = EmptyFontStore();
  LoadFont(filled, "GOOD");
  const int filledBound = UpperBound(filled);

  const Load intoEmpty = LoadFont(empty, "CUT");
  const Load intoFilled = LoadFont(filled, "CUT");

  EXPECT_EQ(intoEmpty.error, GetParam().error);
  EXPECT_EQ(UpperBound(empty), GetParam().size + 10);
  EXPECT_EQ(empty[1], 1);
  EXPECT_EQ(intoFilled.error, GetParam().error);
  EXPECT_EQ(UpperBound(filled), filledBound + GetParam().size);
  EXPECT_EQ(filled[1], GetParam().error == 0 ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ShortFileTest,
    ::testing::Values(ShortCase{"Empty", 0, 4}, ShortCase{"OneByte", 1, 4},
                      ShortCase{"SignatureLowByteOnly", 5, 0},  // word 2 reads 255
                      ShortCase{"SignatureOnly", 6, 0}, ShortCase{"UnderOneSlot", 33, 0},
                      ShortCase{"HeaderOnly", 34, 0}, ShortCase{"OddByteMore", 35, 0},
                      ShortCase{"CutInAGlyph", 2000, 0}, ShortCase{"OneByteShort", 3297, 0},
                      ShortCase{"OneByteLong", 3299, 0}, ShortCase{"Whole", 3298, 0}),
    [](const ::testing::TestParamInfo<ShortCase>& c) { return c.param.what; });

TEST_F(GetFontTest, OddLastByteFillsTheLowByteOfItsWord) {
  std::vector<unsigned char> bytes = FontPrefix(35);
  bytes[34] = 0xAB;
  WriteBytes("ODD.JFT", bytes);
  FontStore store = EmptyFontStore();

  LoadFont(store, "ODD");

  EXPECT_EQ(store[3], 10 + 17);       // the next font's base: half the size, rounded down
  EXPECT_EQ(store[11 + 17], 0x00AB);  // the 18th word holds the one byte
}

}  // namespace
}  // namespace kelvarin
