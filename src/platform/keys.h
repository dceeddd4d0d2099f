// The keystrokes of the PC keyboard: the character code and scan code that a
// key gives, for the hosts that turn their own key events into keystrokes.
#pragma once

#include <string_view>

#include "platform/input.h"

namespace kelvarin {

// The keystroke of a printable character (32..126) on the US layout, with
// shift where the character needs it: 'q' gives (113, 16), 'Q' (81, 16).
Keystroke KeystrokeForCharacter(char c);

// The keystroke of a named key: Space Enter Backspace Escape Tab Up Down Left
// Right Home End PgUp PgDn Ins Del F1..F12. False for an unknown name.
bool KeystrokeForName(std::string_view name, Keystroke& key);

}  // namespace kelvarin
