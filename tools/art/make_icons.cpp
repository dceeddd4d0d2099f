// kelvarin_icons: draws the program's icon from the game's own art.
//
//   kelvarin_icons <art folder> <output folder>
//
// The icon is the cross pipe of the sheet with water running through its
// channel from side to side, in the colours of the game's palette. A board
// cell (39 x 26) is square on the 4:3 monitor, so it is scaled to squares
// of 16 to 512 pixels (192 and 512 for the page) with nearest-neighbour: <output>/hicolor/NxN/apps/
// kelvarin.png. The window's own icon, 64 x 64, goes into
// <output>/window_icon.inc as the pixels of a C++ array (0xRRGGBB). The
// Windows program's icon, <output>/kelvarin.ico, holds the PNGs of the
// sizes Windows shows.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "art_source.h"
#include "hosts/common/frame.h"
#include "hosts/png/png.h"
#include "platform/surface.h"

namespace kelvarin::art {
namespace {

constexpr const char* IconSprite = "PieceSprite1";
// The rows of the cross pipe's channel from left to right.
constexpr int ChannelTop = 10;
constexpr int ChannelBottom = 15;
constexpr int ChannelColours[] = {7, 15};
constexpr int Water = 9;
constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 192, 256, 512};
constexpr int WindowIconSize = 64;
constexpr int WindowsIconSizes[] = {16, 24, 32, 48, 64, 256};

Canvas IconArt(const std::filesystem::path& artFolder) {
  const Legend legend = ReadLegend(artFolder / "legend.txt");
  Canvas cell = ReadPixelMap(artFolder / "sheet" / (std::string(IconSprite) + ".txt"), legend);
  for (int y = ChannelTop; y <= ChannelBottom && y < cell.height; ++y)
    for (int x = 0; x < cell.width; ++x)
      for (int channel : ChannelColours)
        if (cell.At(x, y) == channel) cell.At(x, y) = Water;
  return cell;
}

std::vector<std::uint32_t> Scaled(const Canvas& art, int size) {
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      pixels.push_back(EgaRgb(DefaultPalette[art.At(x * art.width / size, y * art.height / size)]));
  return pixels;
}

void WriteWindowIcon(const std::vector<std::uint32_t>& pixels, const std::filesystem::path& file) {
  std::ofstream out(file);
  out << "// Made by kelvarin_icons from the art: the window's icon, " << WindowIconSize << " x "
      << WindowIconSize << ", 0xRRGGBB.\n";
  out << "constexpr int WindowIconSize = " << WindowIconSize << ";\n";
  out << "constexpr std::uint32_t WindowIconPixels[] = {\n";
  for (std::size_t i = 0; i < pixels.size(); ++i)
    out << "0x" << std::hex << pixels[i] << std::dec << (i % 8 == 7 ? ",\n" : ", ");
  out << "};\n";
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && !in) throw std::runtime_error("cannot read " + file.string());
  return bytes;
}

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// An icon file of PNG images: its header, one entry an image (width and
// height 0 meaning 256), then the images themselves.
void WriteWindowsIcon(const std::filesystem::path& output) {
  std::vector<std::string> images;
  for (int size : WindowsIconSizes) {
    const std::string side = std::to_string(size);
    images.push_back(FileBytes(output / "hicolor" / (side + "x" + side) / "apps" / "kelvarin.png"));
  }
  std::string icon;
  PutLittleEndian(icon, 0, 2);
  PutLittleEndian(icon, 1, 2);
  PutLittleEndian(icon, static_cast<std::uint32_t>(images.size()), 2);
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int side = WindowsIconSizes[i] % 256;
    PutLittleEndian(icon, static_cast<std::uint32_t>(side), 1);
    PutLittleEndian(icon, static_cast<std::uint32_t>(side), 1);
    PutLittleEndian(icon, 0, 2);   // no palette
    PutLittleEndian(icon, 1, 2);   // one plane
    PutLittleEndian(icon, 24, 2);  // bits a pixel: the PNGs are RGB
    PutLittleEndian(icon, static_cast<std::uint32_t>(images[i].size()), 4);
    PutLittleEndian(icon, offset, 4);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const std::string& image : images) icon += image;
  std::ofstream out(output / "kelvarin.ico", std::ios::binary);
  out << icon;
  if (!out) throw std::runtime_error("cannot write " + (output / "kelvarin.ico").string());
}

void MakeIcons(const std::filesystem::path& artFolder, const std::filesystem::path& output) {
  const Canvas art = IconArt(artFolder);
  for (int size : IconSizes) {
    const std::string side = std::to_string(size);
    const std::filesystem::path folder = output / "hicolor" / (side + "x" + side) / "apps";
    std::filesystem::create_directories(folder);
    const std::vector<std::uint32_t> pixels = Scaled(art, size);
    if (!WritePng((folder / "kelvarin.png").string(), pixels.data(), size, size))
      throw std::runtime_error("cannot write " + (folder / "kelvarin.png").string());
  }
  WriteWindowIcon(Scaled(art, WindowIconSize), output / "window_icon.inc");
  WriteWindowsIcon(output);
}

}  // namespace
}  // namespace kelvarin::art

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kelvarin_icons <art folder> <output folder>\n";
    return 2;
  }
  try {
    kelvarin::art::MakeIcons(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "kelvarin_icons: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
