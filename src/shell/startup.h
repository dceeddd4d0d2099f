// Start-up: the resource files, the graphics mode, the fonts, the title, the
// sprite bank, the coordinate tables and the background.
#pragma once

namespace kelvarin {

struct Game;

// Runs the whole program: start-up, then the chain of levels and games. It
// ends only by a ProgramEnd (the exit screen answered, the missing-files
// message read, the host closed).
[[noreturn]] void StartUp(Game& game);

void CheckFiles(Game& game);
[[noreturn]] void ShowMissingFiles(Game& game);
void ShowTitle(Game& game);
void CaptureSprites(Game& game);
void DrawBackground(Game& game);

}  // namespace kelvarin
