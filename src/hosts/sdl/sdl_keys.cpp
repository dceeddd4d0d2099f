/*
 * Splits the keyboard between two kinds of SDL event so that one press does not reach the game
 * twice. A key going down is looked up by its code and becomes a keystroke through its name. A key
 * in no table means nothing here, and its character comes through DeliverText: A gives Nothing,
 * then one keystroke from its text.
 */
#include "hosts/sdl/sdl_keys.h"

#include "platform/keys.h"

namespace kelvarin {

namespace {

struct NamedKey {
  SDL_Keycode code;
  const char* name;
};

// The keys without a character (and Enter, Backspace, Escape and Tab, which
// give no typed text).
constexpr NamedKey NamedKeys[] = {
    {SDLK_RETURN, "Enter"},  {SDLK_KP_ENTER, "Enter"}, {SDLK_BACKSPACE, "Backspace"},
    {SDLK_ESCAPE, "Escape"}, {SDLK_TAB, "Tab"},        {SDLK_UP, "Up"},
    {SDLK_DOWN, "Down"},     {SDLK_LEFT, "Left"},      {SDLK_RIGHT, "Right"},
    {SDLK_HOME, "Home"},     {SDLK_END, "End"},        {SDLK_PAGEUP, "PgUp"},
    {SDLK_PAGEDOWN, "PgDn"}, {SDLK_INSERT, "Ins"},     {SDLK_DELETE, "Del"},
    {SDLK_F1, "F1"},         {SDLK_F2, "F2"},          {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},         {SDLK_F5, "F5"},          {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},         {SDLK_F8, "F8"},          {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},       {SDLK_F11, "F11"},
};

// The numeric pad with Num Lock off is a second cursor block; with Num Lock
// on its digits come as typed text.
constexpr NamedKey KeypadCursorKeys[] = {
    {SDLK_KP_8, "Up"},   {SDLK_KP_2, "Down"},     {SDLK_KP_4, "Left"}, {SDLK_KP_6, "Right"},
    {SDLK_KP_7, "Home"}, {SDLK_KP_1, "End"},      {SDLK_KP_9, "PgUp"}, {SDLK_KP_3, "PgDn"},
    {SDLK_KP_0, "Ins"},  {SDLK_KP_PERIOD, "Del"},
};

// The array's size is deduced, so a table can grow without a count to keep; nullptr when the code
// is not in it.
template <std::size_t N>
const char* NameIn(const NamedKey (&table)[N], SDL_Keycode code) {
  for (const NamedKey& k : table)
    if (k.code == code) return k.name;
  return nullptr;
}

bool IsEnter(SDL_Keycode code) { return code == SDLK_RETURN || code == SDLK_KP_ENTER; }

}  // namespace

KeyMeaning MeaningOfKeyDown(const SDL_KeyboardEvent& event, Keystroke& key) {
  const SDL_Keycode code = event.keysym.sym;
  const Uint16 mod = event.keysym.mod;
  if (code == SDLK_F12) return event.repeat ? KeyMeaning::Nothing : KeyMeaning::Screenshot;
  // Must come before the table, where Enter would match as a plain keystroke. Repeats are
  // swallowed, or holding the keys would flip the window back and forth.
  if (IsEnter(code) && (mod & KMOD_ALT))
    return event.repeat ? KeyMeaning::Nothing : KeyMeaning::ToggleFullscreen;
  const char* name = NameIn(NamedKeys, code);
  // With Num Lock on, keypad 8 must stay unnamed, or it would give Up besides its typed digit.
  if (!name && !(mod & KMOD_NUM)) name = NameIn(KeypadCursorKeys, code);
  if (!name || !KeystrokeForName(name, key)) return KeyMeaning::Nothing;
  return KeyMeaning::Keystroke;
}

void DeliverText(KeyboardBuffer& keyboard, const char* text) {
  // Goes byte by byte, so a character of several UTF-8 bytes is tested one byte at a time.
  for (const char* p = text; *p; ++p)
    if (IsPrintable(*p)) DeliverKey(keyboard, KeystrokeForCharacter(*p));
}

}  // namespace kelvarin
