// A whole game on the fake host for the score, level-end and screen tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "board/cells.h"
#include "game/game.h"
#include "platform/keys.h"
#include "support/fake_device.h"
#include "support/files.h"
#include "text/GETFONT.h"

namespace kelvarin::testing {

inline SurfaceImage SolidImage(int width, int height, int colour) {
  return {width, height,
          std::vector<std::uint8_t>(static_cast<std::size_t>(width * height),
                                    static_cast<std::uint8_t>(colour))};
}

// A game on the fake host: the graphics mode, a mouse, the coordinate
// tables, the three fonts of the built game (when the build has made them)
// and plain single-colour images for the sprites the level end draws.
struct TestGame {
  FakeDevice device;
  Machine pc{device};
  Game game{pc};
  bool fontsLoaded = false;

  TestGame() {
    SetGraphicsMode(pc.surface);
    game.state.mouseButtons = MouseReset(pc);
    FillCoordinateTables(game);
    LoadFonts();
    game.sprites.images[EmptyCell] = SolidImage(39, 26, 4);
    game.sprites.images[WallTile] = SolidImage(39, 26, 8);
    game.sprites.images[LevelEndFrame1] = SolidImage(156, 26, 1);
    game.sprites.images[LevelEndFrame2] = SolidImage(156, 26, 2);
    game.sprites.images[LevelEndFrame3] = SolidImage(156, 26, 3);
  }

  // A keystroke that reaches the keyboard buffer once the clock has passed
  // the moment, in seconds from the start; a character or a key name.
  void KeyAt(double seconds, std::string_view key) {
    Keystroke stroke;
    if (key.size() == 1)
      stroke = KeystrokeForCharacter(key[0]);
    else
      EXPECT_TRUE(KeystrokeForName(key, stroke)) << key;
    device.pendingKeys.push_back({static_cast<std::int64_t>(seconds * 1e6), stroke});
  }

  // The rectangle (both corners included) of a page, row by row.
  std::vector<std::uint8_t> Pixels(int page, int x1, int y1, int x2, int y2) const {
    std::vector<std::uint8_t> pixels;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) pixels.push_back(pc.surface.pages[page][y * ScreenWidth + x]);
    return pixels;
  }

  // The frequencies of the tones played so far with this duration.
  std::vector<int> TonesOf(double duration) const {
    std::vector<int> frequencies;
    for (const auto& [frequency, ticks] : device.tones)
      if (ticks == duration) frequencies.push_back(frequency);
    return frequencies;
  }

 private:
  void LoadFonts() {
    const std::filesystem::path here = std::filesystem::current_path();
    std::error_code missing;
    std::filesystem::current_path(KELVARIN_GAME_DIR, missing);
    if (missing) return;
    int title = 0, text = 0, third = 0;
    GetFont(game.fonts, "KELVARIN", game.TitleFont, title);
    GetFont(game.fonts, "KELVARI1", game.TextFont, text);
    GetFont(game.fonts, "KELVARI2", game.ThirdFont, third);
    fontsLoaded = title == 0 && text == 0 && third == 0;
    std::filesystem::current_path(here);
  }
};

}  // namespace kelvarin::testing
