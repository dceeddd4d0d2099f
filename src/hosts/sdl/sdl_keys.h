// The window's key events as the PC keyboard would give them: typed text
// through its characters, the other keys by name. Alt+Enter and F12 belong
// to the host and never reach the game.
#pragma once

#include <SDL.h>

#include "platform/input.h"

namespace kelvarin {

enum class KeyMeaning { Nothing, Keystroke, ToggleFullscreen, Screenshot };

// What a key going down means; for KeyMeaning::Keystroke, key is set.
KeyMeaning MeaningOfKeyDown(const SDL_KeyboardEvent& event, Keystroke& key);

// Puts a keystroke for every printable character of typed UTF-8 text into
// the keyboard buffer; other characters have no PC keystroke.
void DeliverText(KeyboardBuffer& keyboard, const char* text);

}  // namespace kelvarin
