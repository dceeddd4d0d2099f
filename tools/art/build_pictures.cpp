// kelvarin_art: builds the game's two pictures from the art folder.
//
//   kelvarin_art <art folder> <game folder>
//
// KELVARIN.OV0, the sheet, is sheet.layout with every image of the sheet
// drawn at its rectangle of the sprite table; KELVARIN.OV1, the title
// picture, is title.layout with the exit-screen images at theirs. The images
// come from the pixel maps of sheet/ and title/, each named after its sprite.
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "art_source.h"
#include "game/sprite_bank.h"
#include "pcx_writer.h"

namespace kelvarin::art {
namespace {

struct PictureFile {
  SpritePicture picture;
  const char* layout;
  const char* fileName;
};

constexpr PictureFile PictureFiles[] = {
    {SpriteSheet, "sheet.layout", "KELVARIN.OV0"},
    {TitlePicture, "title.layout", "KELVARIN.OV1"},
};

// Start-up fills these rectangles with one colour before it captures them,
// so whatever the picture holds there is never seen.
bool FilledAtStartUp(const SpriteRect& rect) { return rect.fillBeforeCapture >= 0; }

void DrawSprites(SpritePicture picture, const MapLibrary& maps, Canvas& canvas) {
  for (const SpriteRect& rect : SpriteTable) {
    if (rect.picture != picture || FilledAtStartUp(rect)) continue;
    const auto found = maps.find(rect.name);
    if (found == maps.end()) throw std::runtime_error(std::string("no pixel map for ") + rect.name);
    const Canvas& map = found->second;
    if (map.width != rect.x2 - rect.x1 + 1 || map.height != rect.y2 - rect.y1 + 1)
      throw std::runtime_error(std::string(rect.name) + " is " + std::to_string(map.width) + " x " +
                               std::to_string(map.height) + ", its rectangle " +
                               std::to_string(rect.x2 - rect.x1 + 1) + " x " +
                               std::to_string(rect.y2 - rect.y1 + 1));
    Blit(map, rect.x1, rect.y1, canvas);
  }
}

void BuildPictures(const std::filesystem::path& artFolder,
                   const std::filesystem::path& gameFolder) {
  const Legend legend = ReadLegend(artFolder / "legend.txt");
  MapLibrary maps;
  ReadPixelMaps(artFolder / "sheet", legend, maps);
  ReadPixelMaps(artFolder / "title", legend, maps);
  for (const PictureFile& file : PictureFiles) {
    Canvas canvas(ScreenWidth, ScreenHeight);
    RunLayout(artFolder / file.layout, legend, maps, canvas);
    DrawSprites(file.picture, maps, canvas);
    WritePcx(gameFolder / file.fileName, canvas);
  }
}

}  // namespace
}  // namespace kelvarin::art

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kelvarin_art <art folder> <game folder>\n";
    return 2;
  }
  try {
    kelvarin::art::BuildPictures(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "kelvarin_art: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
