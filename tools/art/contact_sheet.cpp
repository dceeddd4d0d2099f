// kelvarin_contact_sheet: every image of the sprite bank, enlarged, on one
// PNG, for looking the art over.
//
//   kelvarin_contact_sheet <game folder> <png file>
//
// The images are taken from the built pictures with the game's own loader,
// as start-up takes them (the rectangles it fills first come out filled),
// and shown in the colours they have in the game: the sheet with 6 and 10
// grey, the exit-screen images with the exit screen's pale yellow. Each is
// drawn 3 pixels wide and 4 high for one, near the shape of the monitor's
// tall pixels, with its name under it in the game's text font when the
// fonts are there.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/sprite_bank.h"
#include "hosts/png/png.h"
#include "platform/pcx.h"
#include "platform/surface.h"
#include "text/GETFONT.h"
#include "text/PRINTFNT.h"

namespace kelvarin {
namespace {

constexpr int ScaleX = 3;
constexpr int ScaleY = 4;
constexpr int SheetWidth = 1280;
constexpr int Gap = 12;
constexpr int LabelHeight = 16;
constexpr std::uint32_t Background = 0x303030;

struct Rgb {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

Palette PaletteFor(SpritePicture picture) {
  Palette palette = DefaultPalette;
  if (picture == SpriteSheet) {
    palette[6] = 7;  // start-up shows the markers as the channel's grey
    palette[10] = 7;
  } else {
    palette[14] = 55;  // the exit screen's pale yellow
  }
  return palette;
}

std::unique_ptr<Surface> Load(const std::filesystem::path& file) {
  auto surface = std::make_unique<Surface>();
  int error = 0;
  LoadPcx(*surface, file.string(), 0, 0, error);
  if (error != 0)
    throw std::runtime_error(file.string() + ": cannot be loaded (" + std::to_string(error) + ")");
  return surface;
}

// One image as the sprite bank holds it, enlarged.
Rgb Enlarge(const Surface& picture, const SpriteRect& rect) {
  const Palette palette = PaletteFor(rect.picture);
  Rgb out{(rect.x2 - rect.x1 + 1) * ScaleX, (rect.y2 - rect.y1 + 1) * ScaleY, {}};
  out.pixels.resize(out.width * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const int sx = rect.x1 + x / ScaleX, sy = rect.y1 + y / ScaleY;
      const int attribute = rect.fillBeforeCapture >= 0 ? rect.fillBeforeCapture
                                                        : picture.pages[0][sy * ScreenWidth + sx];
      out.pixels[y * out.width + x] = EgaRgb(palette[attribute]);
    }
  return out;
}

struct Labeller {
  FontStore fonts = EmptyFontStore();
  int textFont = 0;
  bool ready = false;
};

Labeller LoadLabelFont(const std::filesystem::path& gameFolder) {
  Labeller labeller;
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(gameFolder);  // fonts are read by name from the current folder
  int error = 0;
  GetFont(labeller.fonts, "KELVARI1", labeller.textFont, error);
  std::filesystem::current_path(here);
  labeller.ready = error == 0;
  return labeller;
}

// The name in white, as the game's text font draws it, one pixel for one.
Rgb Label(const Labeller& labeller, const std::string& name, int width) {
  Rgb out{width, LabelHeight, std::vector<std::uint32_t>(width * LabelHeight, Background)};
  if (!labeller.ready) return out;
  auto scratch = std::make_unique<Surface>();
  PrintText(*scratch, labeller.fonts, name, 0, 0, MakeAttribute(15, 15), labeller.textFont);
  for (int y = 0; y < LabelHeight; ++y)
    for (int x = 0; x < std::min(width, ScreenWidth); ++x)
      if (scratch->pages[0][y * ScreenWidth + x] != 0) out.pixels[y * width + x] = 0xFFFFFF;
  return out;
}

void Paste(const Rgb& part, int x, int y, Rgb& sheet) {
  for (int j = 0; j < part.height && y + j < sheet.height; ++j)
    for (int i = 0; i < part.width && x + i < sheet.width; ++i)
      sheet.pixels[(y + j) * sheet.width + x + i] = part.pixels[j * part.width + i];
}

struct Tile {
  Rgb image, label;
  int Width() const { return std::max(image.width, 140); }
  int Height() const { return image.height + LabelHeight + 4; }
};

// The sheet's images first, then the exit-screen images.
std::vector<Tile> Tiles(const std::filesystem::path& gameFolder) {
  const auto sheet = Load(gameFolder / "KELVARIN.OV0");
  const auto title = Load(gameFolder / "KELVARIN.OV1");
  const Labeller labeller = LoadLabelFont(gameFolder);
  std::vector<Tile> tiles;
  for (SpritePicture picture : {SpriteSheet, TitlePicture})
    for (const SpriteRect& rect : SpriteTable) {
      if (rect.picture != picture) continue;
      Tile tile{Enlarge(picture == SpriteSheet ? *sheet : *title, rect), {}};
      tile.label = Label(labeller, rect.name, tile.Width());
      tiles.push_back(std::move(tile));
    }
  return tiles;
}

// Tiles left to right in rows as wide as the sheet.
Rgb Compose(const std::vector<Tile>& tiles) {
  struct Place {
    int x, y;
  };
  std::vector<Place> places;
  int x = Gap, y = Gap, rowHeight = 0;
  for (const Tile& tile : tiles) {
    if (x + tile.Width() + Gap > SheetWidth) x = Gap, y += rowHeight + Gap, rowHeight = 0;
    places.push_back({x, y});
    x += tile.Width() + Gap;
    rowHeight = std::max(rowHeight, tile.Height());
  }
  Rgb sheet{SheetWidth, y + rowHeight + Gap, {}};
  sheet.pixels.assign(sheet.width * sheet.height, Background);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    Paste(tiles[i].image, places[i].x, places[i].y, sheet);
    Paste(tiles[i].label, places[i].x, places[i].y + tiles[i].image.height + 4, sheet);
  }
  return sheet;
}

}  // namespace
}  // namespace kelvarin

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kelvarin_contact_sheet <game folder> <png file>\n";
    return 2;
  }
  try {
    const kelvarin::Rgb sheet = kelvarin::Compose(kelvarin::Tiles(argv[1]));
    if (!kelvarin::WritePng(argv[2], sheet.pixels.data(), sheet.width, sheet.height)) {
      std::cerr << "kelvarin_contact_sheet: " << argv[2] << ": cannot be written\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "kelvarin_contact_sheet: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
