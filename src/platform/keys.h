// The keystrokes of the PC keyboard: the character code and scan code that a
// key gives, for the hosts that turn their own key events into keystrokes.
#pragma once

#include <string>
#include <string_view>

#include "platform/input.h"

namespace kelvarin {

// The keystroke of a printable character (32..126) on the US layout, with
// shift where the character needs it: 'q' gives (113, 16), 'Q' (81, 16).
Keystroke KeystrokeForCharacter(char c);

// The keystroke of a named key: Space Enter Backspace Escape Tab Up Down Left
// Right Home End PgUp PgDn Ins Del F1..F12. False for an unknown name.
bool KeystrokeForName(std::string_view name, Keystroke& key);

// The keystroke of a word of the harness's `key`: one printable character
// or a name. False for any other word.
bool KeystrokeForWord(std::string_view word, Keystroke& key);

// The harness's word for a keystroke, the inverse of the two above: the name
// of a named key (Space for the space bar), else the printable character it
// gives; empty for a keystroke no key of the layout gives.
std::string KeystrokeWord(Keystroke key);

}  // namespace kelvarin
