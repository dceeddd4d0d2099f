/*
 * Pins down scrambling, upper-casing, the code of a first byte, and conversion between 16-bit
 * integers and digits in bases 2 to 35. The first two and the formatter edit the string they are
 * given; formatter and parser report through reference arguments, which the tests preload with
 * marker values to see what gets written.
 */
#include "platform/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvarin {
namespace {

TEST(ScrambleTextTest, XorsWithTheKeyAndBit7AndUndoesItself) {
  std::string text = "ABCDEFG";
  ScrambleText(text, "KEY");
  const std::string key = "KEY";
  for (std::size_t i = 0; i < text.size(); ++i)
    EXPECT_EQ(static_cast<unsigned char>(text[i]), ('A' + i) ^ key[i % 3] ^ 0x80) << i;
  EXPECT_EQ(text[3], static_cast<char>('D' ^ 'K' ^ 0x80));  // the key starts again
  ScrambleText(text, "KEY");
  EXPECT_EQ(text, "ABCDEFG");
}

TEST(ScrambleTextTest, SevenBitTextScramblesToBytesWithTheTopBitSet) {
  std::string text = "JAN, 12\r\n";
  ScrambleText(text, "GAVRUNEK");
  // Plain char may be signed, and a byte with the top bit set would then compare as negative,
  // hence the cast.
  for (char c : text) EXPECT_GE(static_cast<unsigned char>(c), 128);
}

TEST(ScrambleTextTest, EmptyTextOrKeyChangesNothing) {
  std::string empty;
  ScrambleText(empty, "KEY");
  EXPECT_EQ(empty, "");
  std::string text = "SCORE";
  ScrambleText(text, "");
  EXPECT_EQ(text, "SCORE");
}

TEST(UpperCaseTest, OnlyLettersAToZChange) {
  std::string text = "abc-xyz 09{\xe1}";
  UpperCase(text);
  EXPECT_EQ(text, "ABC-XYZ 09{\xe1}");
}

TEST(CharCodeTest, FirstByteAsUnsigned) {
  EXPECT_EQ(CharCode("A"), 65);
  // The literal is split because a hex escape takes in all hex digits that follow: written in one
  // piece, the a would become part of the escape.
  EXPECT_EQ(CharCode("\xff"
                     "a"),
            255);
  EXPECT_EQ(CharCode(""), 0);
}

// What lies left of the digits stays, so 255 in base 16 turns "...." into "..FF". Negative values
// are written as their 16-bit pattern: -1 is FFFF, which three characters cut to FFF with count
// -1.
TEST(FormatInBaseTest, DigitsGoIntoTheRightEnd) {
  struct Case {
    std::int16_t value;
    int base;
    std::string before, after;
    int count;
  };
  const std::vector<Case> cases = {
      {5, 2, std::string(16, '0'), "0000000000000101", 3},
      {-1, 2, std::string(16, '0'), std::string(16, '1'), 16},
      {-1, 16, "xyz", "FFF", -1},
      {0, 10, "abc", "ab0", 1},
      {255, 16, "....", "..FF", 2},
      {34, 35, "..", ".Y", 1},
      {12345, 10, "12345", "12345", 5},
      {7, 1, "....", "....", -1},
      {7, 36, "....", "....", -1},
      {7, 10, "", "", -1},
  };
  for (const Case& c : cases) {
    std::string text = c.before;
    int count = 99;
    FormatInBase(c.value, c.base, text, count);
    EXPECT_EQ(text, c.after) << c.value << " base " << c.base;
    EXPECT_EQ(count, c.count) << c.value << " base " << c.base;
  }
}

TEST(ParseInBaseTest, ReadsSixteenBitNumbers) {
  struct Case {
    std::string text;
    int base;
    int value;  // 999 when the text is an error
  };
  const std::vector<Case> cases = {
      {"0000000000000101", 2, 5},
      {std::string(16, '1'), 2, -1},
      {"12", 2, 999},
      {"10", 36, 999},
      {"10", 1, 999},
      {"", 10, 999},
      {"-", 10, 999},
      {"-12", 10, -12},
      {"7fff", 16, 32767},
      {"8000", 16, -32768},
      {"FFFF", 16, -1},
      {"10000", 16, 999},
      {"65536", 10, 999},
      {"-32767", 10, -32767},
      {"-32768", 10, 999},
      {"-40000", 10, 25536},
      {"zz", 35, 999},
      {"yY", 35, 34 * 35 + 34},
      {"1 2", 10, 999},
      {"--1", 10, 999},
  };
  for (const Case& c : cases) {
    // The error rows expect this same 999 back, so they also check that a failed parse leaves
    // value alone. -40000 is no error: it wraps to 65536 - 40000 = 25536.
    std::int16_t value = 999;
    int error = 42;
    ParseInBase(c.text, c.base, value, error);
    EXPECT_EQ(value, c.value) << c.text << " base " << c.base;
    EXPECT_EQ(error, c.value == 999 ? -1 : 0) << c.text << " base " << c.base;
  }
}

}  // namespace
}  // namespace kelvarin
