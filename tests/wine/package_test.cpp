// What the Windows build ships: the zip holds the program, the five
// resource files, README.txt and LICENSE, nothing else; the program needs
// no DLL beyond Windows' own (libgcc, libstdc++, winpthread, zlib and SDL2
// are linked in); its icon file holds a PNG for every size it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kelvarin::testing {
namespace {

// A command's standard output, line by line.
std::vector<std::string> OutputLines(const std::string& command) {
  std::vector<std::string> lines;
  // The exit status is dropped, so a command that fails looks like one that printed nothing; a
  // test must itself fail on an empty list.
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return lines;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Goes from the last byte back to the first, so the byte at the highest place ends up on top: 00
// 01 gives 256. Up to four bytes fit. at() throws past the end, so a cut-off file fails the test.
std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
  return value;
}

// PNG stores its numbers in this order: 00 00 01 00 gives 256.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
  return value;
}

TEST(WindowsPackageTest, TheZipHoldsTheProgramItsFilesTheReadmeAndTheLicence) {
  std::vector<std::string> names =
      OutputLines("cmake -E tar tf '" KELVARIN_WINDOWS_ZIP "' 2> /dev/null");
  // The zip's own order does not matter, but the expected list must stand in byte order, digits
  // before capitals before small letters.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"KELVARI1.JFT", "KELVARI2.JFT", "KELVARIN.JFT",
                                             "KELVARIN.OV0", "KELVARIN.OV1", "LICENSE",
                                             "README.txt", "kelvarin.exe"}));
}

TEST(WindowsPackageTest, TheProgramNeedsNoDllBeyondWindowsOwn) {
  const std::set<std::string> windowsOwn = {
      "advapi32.dll", "gdi32.dll",    "imm32.dll",   "kernel32.dll", "msvcrt.dll",  "ole32.dll",
      "oleaut32.dll", "setupapi.dll", "shell32.dll", "user32.dll",   "version.dll", "winmm.dll"};
  std::vector<std::string> imported;
  for (const std::string& line :
       OutputLines("x86_64-w64-mingw32-objdump -p '" KELVARIN_EXE "' 2> /dev/null")) {
    const std::size_t at = line.find("DLL Name: ");
    if (at == std::string::npos) continue;
    std::string name = line.substr(at + 10);
    // The set holds small letters only, so KERNEL32.dll has to become kernel32.dll to be found.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    imported.push_back(name);
  }
  // Without this, a missing objdump would give no names and the loop below would pass having
  // checked nothing.
  ASSERT_FALSE(imported.empty()) << "objdump read the program's imports";
  for (const std::string& name : imported) EXPECT_TRUE(windowsOwn.count(name)) << name;
}

TEST(WindowsPackageTest, TheIconHoldsAPngOfEverySizeItNames) {
  std::ifstream in(KELVARIN_ICON_FILE, std::ios::binary);
  const std::string icon((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(icon.size(), 6u);
  EXPECT_EQ(LittleEndian(icon, 0, 2), 0u);
  EXPECT_EQ(LittleEndian(icon, 2, 2), 1u) << "an icon, not a cursor";
  const std::uint32_t count = LittleEndian(icon, 4, 2);
  EXPECT_GE(count, 4u);
  std::set<std::uint32_t> sizes;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Entries of 16 bytes follow the 6-byte header, so entry 2 starts at 38.
    const std::size_t entry = 6 + 16 * i;
    // One byte cannot hold 256, so the icon format writes that side as 0.
    const std::uint32_t side =
        LittleEndian(icon, entry, 1) == 0 ? 256 : LittleEndian(icon, entry, 1);
    const std::uint32_t length = LittleEndian(icon, entry + 8, 4);
    const std::uint32_t offset = LittleEndian(icon, entry + 12, 4);
    // The offset is widened first so that, with a 64-bit size_t, the sum cannot wrap round at 32
    // bits and pass.
    ASSERT_LE(std::size_t{offset} + length, icon.size()) << "image " << i << " lies in the file";
    const std::string png = icon.substr(offset, length);
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << "image " << i;
    // The signature takes 8 bytes and the first chunk's length and type 8 more, which puts the
    // width at 16 and the height at 20.
    EXPECT_EQ(BigEndian(png, 16), side) << "the PNG's width is the entry's";
    EXPECT_EQ(BigEndian(png, 20), side) << "the PNG's height is the entry's";
    sizes.insert(side);
  }
  EXPECT_TRUE(sizes.count(16) && sizes.count(32) && sizes.count(48) && sizes.count(256));
}

}  // namespace
}  // namespace kelvarin::testing
