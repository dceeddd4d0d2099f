#include "shell/startup.h"

#include <array>
#include <cstdint>

#include "board/cells.h"
#include "game/game.h"
#include "game/play_screen.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/pcx.h"
#include "platform/program_end.h"
#include "platform/resource_files.h"
#include "platform/speaker.h"
#include "platform/surface.h"
#include "scores/score_file.h"
#include "shell/level_loop.h"
#include "shell/pause_quit_exit.h"
#include "text/GETFONT.h"

namespace kelvarin {

namespace {

// The files the game cannot start without, in the order they are checked.

// The finished title stays on the monitor this long before the play screen.
constexpr std::uint32_t TitleTicks = 36;

// The message lists every file the game needs, whichever one was missing.
constexpr std::array<const char*, 5> MissingFilesLines = {
    "",
    "",
    "    KELVARIN NEEDS FILES:       KELVARIN.OV0   KELVARIN.OV1",
    "                                 KELVARIN.JFT   KELVARI1.JFT",
    "                                 KELVARI2.JFT   KELVARIN.EXE",
};

void LoadFonts(Game& game) {
  int error = 0;
  GetFont(game.fonts, "KELVARIN", game.TitleFont, error, game.pc.disk);
  GetFont(game.fonts, "KELVARI1", game.TextFont, error, game.pc.disk);
  GetFont(game.fonts, "KELVARI2", game.ThirdFont, error, game.pc.disk);
}

void CaptureFrom(Game& game, SpritePicture picture) {
  Surface& surface = game.pc.surface;
  for (const SpriteRect& rect : SpriteTable) {
    if (rect.picture != picture) continue;
    if (rect.fillBeforeCapture >= 0)
      FillBox(surface, rect.x1, rect.y1, rect.x2, rect.y2, rect.fillBeforeCapture);
    game.sprites.images[rect.id] = CaptureImage(surface, rect.x1, rect.y1, rect.x2, rect.y2);
  }
}

// The title picture, its three exit-screen images, and the title screen
// shown from page 1 while page 0 is rebuilt.
void PrepareTitle(Game& game) {
  Machine& pc = game.pc;
  Surface& surface = pc.surface;
  SetDirectPage(surface, game.PageOffset[1]);
  FramedBox(surface, 0, 0, 639, 349, 0, 0, 0, 0);
  ShowPage(pc, game.PageOffset[1]);
  SetDirectPage(surface, game.PageOffset[0]);
  int error = 0;
  LoadPcx(surface, PathOnDisk(pc.disk, "KELVARIN.OV1"), 0, 0, error);
  CaptureFrom(game, TitlePicture);
  FillBox(surface, 0, 0, 157, 270, 0);
  ShowTitle(game);
  CopyPage(surface, 0, 1);
  ShowPage(pc, game.PageOffset[1]);
  SetDirectPage(surface, game.PageOffset[0]);
}

}  // namespace

void CheckFiles(Game& game) {
  for (const char* name : ResourceFiles)
    if (!FileExists(PathOnDisk(game.pc.disk, name))) ShowMissingFiles(game);
}

void ShowMissingFiles(Game& game) {
  Machine& pc = game.pc;
  Beep(pc);
  ClearScreen(pc);
  for (const char* line : MissingFilesLines) PrintLine(pc, line);
  FlushKeyboard(pc);
  std::string key;
  ReadKeyChar(pc, key);
  ClearScreen(pc);
  // A missing file is a failed start.
  throw ProgramEnd{1, ""};
}

void ShowTitle(Game& game) {
  Machine& pc = game.pc;
  ShowPage(pc, game.PageOffset[0]);
  WaitSeconds(pc, 1);
  FramedBox(pc.surface, 183, 28, 435, 296, 14, 14, 0, 0);
  DrawShadowedText(game, "PRESENTS", 218, 87, Colour(4), game.TextFont, 1, 2);
  DrawShadowedText(game, "KELVARIN", 224, 150, Colour(1), game.TitleFont, 1, 2);
  DrawShadowedText(game, "   v2.2", 236, 210, Colour(1), game.TitleFont, 1, 2);
}

void CaptureSprites(Game& game) { CaptureFrom(game, SpriteSheet); }

void DrawBackground(Game& game) {
  Surface& surface = game.pc.surface;
  const SurfaceImage& wall = game.sprites[WallTile];
  const SurfaceImage& floor = game.sprites[FloorTile];
  for (int y = 0; y <= 312; y += 26) PutImage(surface, 1, y, wall);
  for (int x = 7; x <= 592; x += 39)
    for (int y = 0; y <= 312; y += 26) PutImage(surface, x, y, wall);
  for (int y = 0; y <= 312; y += 26) PutImage(surface, 600, y, wall);
  for (int x = 0; x <= 585; x += 39) PutImage(surface, x, 324, floor);
  PutImage(surface, 600, 324, floor);
}

void StartUp(Game& game) {
  Machine& pc = game.pc;
  Surface& surface = pc.surface;
  CheckFiles(game);
  SetGraphicsMode(surface);
  LoadFonts(game);
  game.PageOffset = {Page0Offset, Page1Offset};
  PrepareTitle(game);
  const std::uint32_t titleDone = TickCount(pc);
  // Attributes 6 and 10 look light grey like 7, yet read back apart.
  SetPaletteEntry(surface, 6, 7);
  SetPaletteEntry(surface, 10, 7);
  game.state.mouseButtons = MouseReset(pc);
  int error = 0;
  LoadPcx(surface, PathOnDisk(pc.disk, "KELVARIN.OV0"), 0, 0, error);
  EnsureScoreFile(pc.disk);
  CaptureSprites(game);
  FillBox(surface, 0, 0, 639, 349, 4);
  FillCoordinateTables(game);
  DrawBackground(game);
  // The PCs the game was made for took about two seconds over the steps
  // since the title, which kept it on the monitor; ours takes none, so it
  // stays busy until then. Keys and presses meanwhile stay buffered.
  WaitUntilTick(pc, titleDone + TitleTicks);
  NewGame(game);
  // The one loop of the level chain: each level end says what comes next.
  for (;;) {
    switch (PlayLevel(game)) {
      case AfterLevel::NextLevel:
        break;
      case AfterLevel::NewGame:
        NewGame(game);
        break;
      case AfterLevel::Exit:
        ExitGame(game);
    }
  }
}

}  // namespace kelvarin
