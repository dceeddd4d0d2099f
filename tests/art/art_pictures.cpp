/*
 * Finds a picture in the KELVARIN_GAME_DIR folder by its SpritePicture value and loads it onto a
 * new surface that the caller then owns.
 */
#include "art_pictures.h"

#include "platform/pcx.h"

namespace kelvarin::art_test {

std::string PicturePath(SpritePicture picture) {
  return std::string(KELVARIN_GAME_DIR) +
         (picture == SpriteSheet ? "/KELVARIN.OV0" : "/KELVARIN.OV1");
}

std::unique_ptr<Surface> LoadPicture(const std::string& fileName, int background) {
  auto surface = std::make_unique<Surface>();
  // Filled before loading, so pixels the picture leaves unwritten keep the background colour.
  surface->pages[0].fill(static_cast<std::uint8_t>(background));
  int error = 0;
  LoadPcx(*surface, fileName, 0, 0, error);
  if (error != 0) return nullptr;
  return surface;
}

std::unique_ptr<Surface> LoadPicture(SpritePicture picture, int background) {
  return LoadPicture(PicturePath(picture), background);
}

}  // namespace kelvarin::art_test
