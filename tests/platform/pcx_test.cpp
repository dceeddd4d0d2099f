#include "platform/pcx.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pages.h"
#include "platform/surface.h"

namespace kelvarin {
namespace {

using testing::At;
using testing::Changed;
using testing::Pixels;
using testing::Rect;
using Bytes = std::vector<int>;

// A PCX header of 128 bytes with the three fields the loader reads.
Bytes Header(int planes, int bytesPerLine) {
  Bytes header(128, 0);
  header[0] = 10;
  header[65] = planes;
  header[66] = bytesPerLine & 0xFF;
  header[67] = bytesPerLine >> 8;
  return header;
}

// Run-length encodes bytes: runs of equal bytes up to 63, and every byte
// with both top bits set as a run of one.
Bytes Encoded(const Bytes& raw) {
  Bytes data;
  for (std::size_t i = 0; i < raw.size();) {
    std::size_t run = 1;
    while (i + run < raw.size() && raw[i + run] == raw[i] && run < 63) ++run;
    if (run > 1 || raw[i] >= 0xC0) data.push_back(0xC0 | static_cast<int>(run));
    data.push_back(raw[i]);
    i += run;
  }
  return data;
}

// The scan lines of a four-plane picture: for each row, each plane's bytes,
// 8 pixels a byte, leftmost in bit 7.
Bytes FourPlaneLines(int bytesPerLine, int rows, const std::function<int(int, int)>& attribute) {
  Bytes raw;
  for (int y = 0; y < rows; ++y)
    for (int plane = 0; plane < 4; ++plane)
      for (int b = 0; b < bytesPerLine; ++b) {
        int byte = 0;
        for (int i = 0; i < 8; ++i) byte = byte << 1 | ((attribute(b * 8 + i, y) >> plane) & 1);
        raw.push_back(byte);
      }
  return raw;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

int Pattern(int x, int y) { return (x * 7 + y * 3 + x / 8) % 16; }

class PcxTest : public ::testing::Test {
 protected:
  PcxTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvarin-pcx-XXXXXX").string();
    folder = mkdtemp(pattern.data());
  }
  ~PcxTest() override { std::filesystem::remove_all(folder); }

  std::string File(const Bytes& bytes) {
    std::string name = (folder / ("picture" + std::to_string(files++))).string();
    std::ofstream out(name, std::ios::binary);
    for (int b : bytes) out.put(static_cast<char>(b));
    return name;
  }

  // Loads the picture at (x, y) onto a page filled with background and
  // returns the pixels that changed; error as the loader left it.
  Pixels Loaded(const std::string& name, int x, int y, int background = 0) {
    surface.pages[0].fill(static_cast<std::uint8_t>(background));
    const Page before = surface.pages[0];
    LoadPcx(surface, name, x, y, error);
    return Changed(before, surface.pages[0]);
  }

  std::filesystem::path folder;
  int files = 0;
  Surface surface;
  int error = 77;
};

TEST_F(PcxTest, FullPageFourPlanePictureFillsThePage) {
  const std::string name = File(Header(4, 80) + Encoded(FourPlaneLines(80, 350, Pattern)));
  LoadPcx(surface, name, 0, 0, error);
  EXPECT_EQ(error, 0);
  int wrong = 0;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) wrong += At(surface.pages[0], x, y) != Pattern(x, y);
  EXPECT_EQ(wrong, 0);
}

TEST_F(PcxTest, PictureAtAnOddColumnKeepsTheColumnsLeftOfItAndClipsTheSpill) {
  const std::string name = File(Header(4, 80) + Encoded(FourPlaneLines(80, 350, Pattern)));
  Loaded(name, 3, 0, 9);
  int wrong = 0;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      wrong += At(surface.pages[0], x, y) != (x < 3 ? 9 : Pattern(x - 3, y));
  EXPECT_EQ(wrong, 0);
}

TEST_F(PcxTest, NarrowPictureCoversExactlyItsColumnsAndRows) {
  const auto attribute = [](int x, int y) { return (x + y) % 16; };
  const std::string name = File(Header(4, 2) + Encoded(FourPlaneLines(2, 3, attribute)));
  Pixels expected;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 16; ++x)
      if (attribute(x, y) != 15) expected.emplace(3 + x, 10 + y, attribute(x, y));
  EXPECT_EQ(Loaded(name, 3, 10, 15), expected);
}

TEST_F(PcxTest, RunBytesRepeatTheFollowingByte) {
  // 193 255 is one byte of all ones in plane 0; planes 1..3 stay clear.
  EXPECT_EQ(Loaded(File(Header(4, 1) + Bytes{193, 255, 0, 0, 0}), 0, 0), Rect(0, 0, 7, 0, 1));
}

TEST_F(PcxTest, RunsGoOnIntoTheNextPlaneAndTruncatedDataDrawsWhatCame) {
  // 63 zero bytes: all 40 of plane 0, the first 23 of plane 1; then 17 bytes
  // of ones end plane 1; the file ends before planes 2 and 3.
  Bytes data = {255, 0};
  for (int i = 0; i < 17; ++i) data = data + Bytes{193, 255};
  Pixels expected = Rect(0, 0, 23 * 8 - 1, 0, 12);
  testing::AddRect(expected, 23 * 8, 0, 40 * 8 - 1, 0, 14);
  EXPECT_EQ(Loaded(File(Header(4, 40) + data), 0, 0, 15), expected);
  EXPECT_EQ(error, 0);
}

TEST_F(PcxTest, OnePlanePictureWritesItsFirstLineIntoPlaneZeroOnly) {
  // Background 6 has bits 1 and 2 set: the first line can only add bit 0,
  // the later lines set or clear all four planes.
  Pixels expected = Rect(0, 0, 3, 0, 7);
  testing::AddRect(expected, 0, 1, 3, 1, 15);
  testing::AddRect(expected, 4, 1, 7, 1, 0);
  testing::AddRect(expected, 0, 2, 3, 2, 0);
  testing::AddRect(expected, 4, 2, 7, 2, 15);
  EXPECT_EQ(Loaded(File(Header(1, 1) + Encoded({0xF0, 0xF0, 0x0F})), 0, 0, 6), expected);
}

TEST_F(PcxTest, PictureGoesOntoTheDirectPage) {
  SetDirectPage(surface, Page1Offset);
  LoadPcx(surface, File(Header(4, 1) + Bytes{193, 255, 0, 0, 0}), 0, 0, error);
  EXPECT_EQ(Changed(Page{}, surface.pages[1]), Rect(0, 0, 7, 0, 1));
  EXPECT_EQ(Changed(Page{}, surface.pages[0]), Pixels{});
}

TEST_F(PcxTest, PictureBeyondThePageEdgesIsClipped) {
  const std::string name =
      File(Header(4, 2) + Encoded(FourPlaneLines(2, 3, [](int, int) { return 5; })));
  EXPECT_EQ(Loaded(name, 630, 348), Rect(630, 348, 639, 349, 5));
  EXPECT_EQ(Loaded(name, -10, -2), Rect(0, 0, 5, 0, 5));
}

TEST_F(PcxTest, FailuresDrawNothing) {
  struct Case {
    std::string name;
    std::string file;
    int error;
  };
  const std::vector<Case> cases = {
      {"not a picture", File(Bytes{5} + Header(4, 1) + Bytes{193, 255}), -2},
      {"empty file, error unchanged", File({}), 77},
      {"missing file", (folder / "missing").string(), ENOENT},
  };
  for (const Case& c : cases) {
    error = 77;
    EXPECT_EQ(Loaded(c.file, 0, 0, 3), Pixels{}) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST_F(PcxTest, FileExistsTellsWhetherTheFileOpens) {
  EXPECT_EQ(FileExists(File({1, 2, 3})), -1);
  EXPECT_EQ(FileExists(File({})), -1);
  EXPECT_EQ(FileExists((folder / "missing").string()), 0);
  EXPECT_EQ(FileExists(""), 0);
}

}  // namespace
}  // namespace kelvarin
