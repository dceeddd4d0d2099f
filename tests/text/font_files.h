// Small .JFT fonts made in a test, and a fresh current directory to load them
// from (GetFont opens its files by name in the current directory).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kelvarin::testing {

using Slot = std::array<std::uint16_t, 17>;

// A font of 96 glyphs for the codes 32..127 (97 slots, 3298 bytes), all
// blank, each advancing `advance` pixels; header word 2 is the signature.
struct TinyFont {
  std::vector<Slot> slots;

  explicit TinyFont(int type = 168, int advance = 8, int glyphs = 96) : slots(glyphs + 1) {
    slots[0][0] = 8;    // fixed width
    slots[0][2] = 255;  // signature
    slots[0][4] = 14;   // underline row
    slots[0][7] = static_cast<std::uint16_t>(type);
    for (int n = 1; n <= glyphs; ++n) slots[n][16] = static_cast<std::uint16_t>(advance);
  }
  Slot& Header() { return slots[0]; }
  // The glyph of a character code with the offset -31.
  Slot& Glyph(char c) { return slots[static_cast<unsigned char>(c) - 31]; }
  // Every glyph but the space: one pixel, bit `bit` of row 1.
  TinyFont& OnePixelGlyphs(int bit = 15) {
    for (std::size_t n = 2; n < slots.size(); ++n)
      slots[n][0] = static_cast<std::uint16_t>(1u << bit);
    return *this;
  }
};

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<unsigned char> FontBytes(const TinyFont& font) {
  std::vector<unsigned char> bytes;
  for (const Slot& slot : font.slots)
    for (std::uint16_t word : slot) {
      bytes.push_back(static_cast<unsigned char>(word & 0xFF));
      bytes.push_back(static_cast<unsigned char>(word >> 8));
    }
  return bytes;
}

inline void WriteFont(const std::string& path, const TinyFont& font) {
  WriteBytes(path, FontBytes(font));
}

// Runs each test in a directory of its own, removed afterwards.
class FontFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    folder_ = std::filesystem::temp_directory_path() / ("kelvarin_text_" + name);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }

 private:
  std::filesystem::path folder_;
  std::filesystem::path previous_;
};

}  // namespace kelvarin::testing
