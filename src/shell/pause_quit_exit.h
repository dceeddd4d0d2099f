// The pause dialog, the quit question and the way out of the program.
#pragma once

namespace kelvarin {

struct Game;

void PauseGame(Game& game);
void ConfirmQuit(Game& game);
[[noreturn]] void ExitGame(Game& game);

}  // namespace kelvarin
