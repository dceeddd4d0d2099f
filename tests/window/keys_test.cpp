/*
 * Checks the ways host input becomes PC keystrokes: SDL key events, typed text and the bytes of a
 * terminal. A key event is given a meaning, and only some events carry a keystroke; printable keys
 * mean nothing there, since they come as typed text instead. Text and terminal bytes go into a
 * KeyboardBuffer, whose contents are compared in order as pairs of character and scan code. Most
 * checks are tables of cases, with the expected keys given by name, by character or as plain
 * numbers.
 */
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/common/terminal.h"
#include "hosts/sdl/sdl_keys.h"

namespace kelvarin {
namespace {

// An unknown name fails the test but still returns a key: ASSERT_TRUE can't be used in a function
// that returns a value.
Keystroke Named(const char* name) {
  Keystroke key;
  EXPECT_TRUE(KeystrokeForName(name, key)) << name;
  return key;
}

// Plain pairs of character and scan code, in buffer order, which the test library can compare and
// print by itself.
std::vector<std::pair<int, int>> Pairs(const KeyboardBuffer& keyboard) {
  std::vector<std::pair<int, int>> pairs;
  for (const Keystroke& k : keyboard.keys) pairs.emplace_back(k.character, k.scan);
  return pairs;
}

// Puts the expected keys straight into a buffer, without the delivery code under test, so that
// both sides of a comparison are read by the same Pairs.
std::vector<std::pair<int, int>> PairsOf(const std::vector<Keystroke>& keys) {
  KeyboardBuffer keyboard;
  for (const Keystroke& k : keys) keyboard.keys.push_back(k);
  return Pairs(keyboard);
}

// One key press and what it should mean. A case with another meaning than Keystroke has a null
// keyName, which must not reach Named.
struct KeyDownCase {
  const char* what;
  SDL_Keycode sym;
  Uint16 mod;
  Uint8 repeat;
  KeyMeaning meaning;
  const char* keyName;  // for KeyMeaning::Keystroke
};
// Names the case in the test list.
void PrintTo(const KeyDownCase& c, std::ostream* out) { *out << c.what; }

class KeyDownTest : public ::testing::TestWithParam<KeyDownCase> {};

TEST_P(KeyDownTest, MeansWhatThePcKeyboardWouldGive) {
  const KeyDownCase& c = GetParam();
  SDL_KeyboardEvent event{};
  event.type = SDL_KEYDOWN;
  event.repeat = c.repeat;
  event.keysym.sym = c.sym;
  event.keysym.mod = c.mod;
  Keystroke key;
  ASSERT_EQ(MeaningOfKeyDown(event, key), c.meaning);
  // Leaves before Named, as keyName is null in these cases.
  if (c.meaning != KeyMeaning::Keystroke) return;
  const Keystroke expected = Named(c.keyName);
  EXPECT_EQ(key.character, expected.character);
  EXPECT_EQ(key.scan, expected.scan);
}

// Several rows differ in one field only. Keypad 8 is Up without Num Lock and nothing with it. A
// repeated Left is still a keystroke, while a repeated Alt+Enter or F12 means nothing, so holding
// them acts once. The last argument makes each what part of a test's name, so it must be unique
// here and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDownTest,
    ::testing::Values(
        KeyDownCase{"Enter", SDLK_RETURN, KMOD_NONE, 0, KeyMeaning::Keystroke, "Enter"},
        KeyDownCase{"KeypadEnter", SDLK_KP_ENTER, KMOD_NUM, 0, KeyMeaning::Keystroke, "Enter"},
        KeyDownCase{"Escape", SDLK_ESCAPE, KMOD_NONE, 0, KeyMeaning::Keystroke, "Escape"},
        KeyDownCase{"Backspace", SDLK_BACKSPACE, KMOD_NONE, 0, KeyMeaning::Keystroke, "Backspace"},
        KeyDownCase{"Tab", SDLK_TAB, KMOD_NONE, 0, KeyMeaning::Keystroke, "Tab"},
        KeyDownCase{"CursorUp", SDLK_UP, KMOD_NONE, 0, KeyMeaning::Keystroke, "Up"},
        KeyDownCase{"RepeatedCursorKey", SDLK_LEFT, KMOD_NONE, 1, KeyMeaning::Keystroke, "Left"},
        KeyDownCase{"PageDown", SDLK_PAGEDOWN, KMOD_NONE, 0, KeyMeaning::Keystroke, "PgDn"},
        KeyDownCase{"Delete", SDLK_DELETE, KMOD_NONE, 0, KeyMeaning::Keystroke, "Del"},
        KeyDownCase{"F1", SDLK_F1, KMOD_NONE, 0, KeyMeaning::Keystroke, "F1"},
        KeyDownCase{"F11", SDLK_F11, KMOD_NONE, 0, KeyMeaning::Keystroke, "F11"},
        KeyDownCase{"KeypadUpWithoutNumLock", SDLK_KP_8, KMOD_NONE, 0, KeyMeaning::Keystroke, "Up"},
        KeyDownCase{"KeypadEndWithoutNumLock", SDLK_KP_1, KMOD_NONE, 0, KeyMeaning::Keystroke,
                    "End"},
        KeyDownCase{"KeypadDigitIsTypedText", SDLK_KP_8, KMOD_NUM, 0, KeyMeaning::Nothing, nullptr},
        KeyDownCase{"LetterIsTypedText", SDLK_q, KMOD_NONE, 0, KeyMeaning::Nothing, nullptr},
        KeyDownCase{"SpaceIsTypedText", SDLK_SPACE, KMOD_NONE, 0, KeyMeaning::Nothing, nullptr},
        KeyDownCase{"Shift", SDLK_LSHIFT, KMOD_LSHIFT, 0, KeyMeaning::Nothing, nullptr},
        KeyDownCase{"AltEnter", SDLK_RETURN, KMOD_LALT, 0, KeyMeaning::ToggleFullscreen, nullptr},
        KeyDownCase{"AltKeypadEnter", SDLK_KP_ENTER, KMOD_RALT, 0, KeyMeaning::ToggleFullscreen,
                    nullptr},
        KeyDownCase{"HeldAltEnter", SDLK_RETURN, KMOD_LALT, 1, KeyMeaning::Nothing, nullptr},
        KeyDownCase{"F12", SDLK_F12, KMOD_NONE, 0, KeyMeaning::Screenshot, nullptr},
        KeyDownCase{"ShiftF12", SDLK_F12, KMOD_LSHIFT, 0, KeyMeaning::Screenshot, nullptr},
        KeyDownCase{"HeldF12", SDLK_F12, KMOD_NONE, 1, KeyMeaning::Nothing, nullptr}),
    [](const auto& c) { return std::string(c.param.what); });

// The zeroed event has no modifiers, so Num Lock is off. The numbers are written out here, so an
// error in the table of key names can't hide on both sides of the comparison.
TEST(KeypadCursorKeys, GiveTheCursorBlocksScanCodes) {
  SDL_KeyboardEvent event{};
  event.keysym.sym = SDLK_KP_8;
  Keystroke key;
  ASSERT_EQ(MeaningOfKeyDown(event, key), KeyMeaning::Keystroke);
  EXPECT_EQ(key.character, 0);
  EXPECT_EQ(key.scan, 72);
}

// Text and the keystrokes it should give; an empty list means that nothing reaches the buffer.
struct TextCase {
  const char* what;
  const char* text;
  std::vector<Keystroke> keys;
};
// Names the case in the test list.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.what; }

class TypedTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TypedTextTest, GivesAKeystrokeForEachPrintableCharacter) {
  KeyboardBuffer keyboard;
  DeliverText(keyboard, GetParam().text);
  EXPECT_EQ(Pairs(keyboard), PairsOf(GetParam().keys));
}

// The letter q is character 113 and Q is 81, both with scan code 16, as they share a key. The two
// bytes \xc3\xa9 are one UTF-8 character and give no keystroke. The literal before "b" is split
// because a hex escape would take the b as another digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, TypedTextTest,
    ::testing::Values(
        TextCase{"Letter", "q", {{113, 16}}}, TextCase{"Capital", "Q", {{81, 16}}},
        TextCase{"Space", " ", {KeystrokeForCharacter(' ')}},
        TextCase{"Several", "y1", {KeystrokeForCharacter('y'), KeystrokeForCharacter('1')}},
        TextCase{"NotOnThePcKeyboard", "\xc3\xa9", {}},
        TextCase{"MixedIn",
                 "a\xc3\xa9"
                 "b",
                 {KeystrokeForCharacter('a'), KeystrokeForCharacter('b')}}),
    [](const auto& c) { return std::string(c.param.what); });

struct TerminalCase {
  const char* what;
  std::string bytes;
  std::vector<const char*> keys;  // a name, or one printable character
};
// Names the case in the test list.
void PrintTo(const TerminalCase& c, std::ostream* out) { *out << c.what; }

// Tells the two kinds by length: "x" ends at name[1] and is taken as a character, "Up" is looked
// up as a name. The name must not be empty, since name[1] is read.
Keystroke KeyOf(const char* name) {
  return name[1] == '\0' ? KeystrokeForCharacter(name[0]) : Named(name);
}

class TerminalBytesTest : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalBytesTest, GiveOneKeystrokeAKey) {
  KeyboardBuffer keyboard;
  DeliverTerminalBytes(keyboard, GetParam().bytes);
  std::vector<Keystroke> expected;
  for (const char* name : GetParam().keys) expected.push_back(KeyOf(name));
  EXPECT_EQ(Pairs(keyboard), PairsOf(expected));
}

// An escape sequence is taken whole: the four bytes of the unknown one give a single Escape, and
// in "a\x1b[Db" the D ends the sequence, so b is a letter again. An escape followed by q starts no
// sequence and gives two keys.
INSTANTIATE_TEST_SUITE_P(
    Bytes, TerminalBytesTest,
    ::testing::Values(TerminalCase{"Letter", "x", {"x"}}, TerminalCase{"Return", "\r", {"Enter"}},
                      TerminalCase{"LineFeed", "\n", {"Enter"}},
                      TerminalCase{"Delete", "\x7f", {"Backspace"}},
                      TerminalCase{"Tab", "\t", {"Tab"}},
                      TerminalCase{"LoneEscape", "\x1b", {"Escape"}},
                      TerminalCase{"CursorUp", "\x1b[A", {"Up"}},
                      TerminalCase{"ApplicationCursorDown", "\x1bOB", {"Down"}},
                      TerminalCase{"UnknownSequenceIsOneKey", "\x1b[5~", {"Escape"}},
                      TerminalCase{"SequenceAmongLetters", "a\x1b[Db", {"a", "Left", "b"}},
                      TerminalCase{"EscapeThenLetter", "\x1bq", {"Escape", "q"}}),
    [](const auto& c) { return std::string(c.param.what); });

TEST(TerminalBytes, ControlCharactersAreKeysToo) {
  KeyboardBuffer keyboard;
  DeliverTerminalBytes(keyboard, "\x03");
  // Stops the test on an empty buffer, where front() would be undefined.
  ASSERT_EQ(keyboard.keys.size(), 1u);
  EXPECT_EQ(keyboard.keys.front().character, 3);
}

}  // namespace
}  // namespace kelvarin
