// The keystrokes of the PC keyboard: the character code and scan code that a
// key gives, for the hosts that turn their own key events into keystrokes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace kelvarin {

// A printable character (32..126): one that a key of the US layout gives.
bool IsPrintable(char c);

// The keystroke of a printable character on the US layout, with shift where
// the character needs it: 'q' gives (113, 16), 'Q' (81, 16).
Keystroke KeystrokeForCharacter(char c);

// The keystrokes that type a text, one a character; false, with none, when
// a character of it is one that no key gives (a tab, DEL, a byte of UTF-8).
bool KeystrokesForText(std::string_view text, std::vector<Keystroke>& keys);
// What the harness and the replay say of such a text.
constexpr std::string_view UntypableText = "text holds a character that no key gives";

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
