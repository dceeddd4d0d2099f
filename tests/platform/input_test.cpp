/*
 * Drives the input calls of a Machine that sits on a fake device, whose clock counts microseconds
 * and moves only as the calls wait. The Deliver functions put input into the machine's state as a
 * host would, and the calls under test then read it back. Tests of the mouse start from a
 * completed mouse reset, the keyboard tests from a machine without one. The last tests need no
 * machine: they check how characters, key names and recorded words turn into keystrokes and back.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/keys.h"
#include "platform/machine.h"
#include "support/fake_device.h"

namespace kelvarin {
namespace {

struct Poll {
  // The -1 defaults are values no test expects from a poll, so a result that PollInput left
  // unwritten cannot pass for a zero.
  int key = -1, scan = -1, left = -1, right = -1;
  bool operator==(const Poll&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Poll; a
// failed comparison then prints the four fields by name.
void PrintTo(const Poll& p, std::ostream* os) {
  *os << "key " << p.key << " scan " << p.scan << " left " << p.left << " right " << p.right;
}

class InputTest : public ::testing::Test {
 protected:
  // Declared before pc, which is built on it: members are constructed in this order and destroyed
  // in reverse.
  testing::FakeDevice device;
  Machine pc{device};

  Poll PollOnce() {
    Poll p;
    PollInput(pc, 0, p.key, p.scan, p.left, p.right);
    return p;
  }
  std::pair<int, int> Position() {
    // A GetMousePos that writes nothing leaves (-1, -1), which the test without a reset relies on.
    int x = -1, y = -1;
    GetMousePos(pc, x, y);
    return {x, y};
  }
  // A keystroke that has come by now is in the buffer, as a host delivers
  // it in the wait it came in; a later one comes in the wait that reaches
  // its moment.
  void Type(const std::string& name, std::int64_t at = 0) {
    Keystroke key;
    // A string that is no key name types its first character alone, so "space" with a small s
    // would type the letter s.
    if (!KeystrokeForName(name, key)) key = KeystrokeForCharacter(name[0]);
    if (at <= device.now)
      DeliverKey(pc.keyboard, key);
    else
      device.pendingKeys.push_back({at, key});
  }
};

class MouseTest : public InputTest {
 protected:
  // The base class is complete by now, so pc exists. The count is kept for the test of the reset
  // itself.
  MouseTest() { buttons = MouseReset(pc); }
  int buttons = 0;
};

TEST_F(MouseTest, ResetFindsTwoButtonsAndHidesAndCentresTheCursor) {
  EXPECT_EQ(buttons, 2);
  EXPECT_FALSE(CursorVisible(pc.mouse));
  EXPECT_EQ(Position(), std::make_pair(320, 175));
  // Both coordinates lie off the 640 by 350 screen and are pulled to its nearest edge: 1000 to
  // 639, -5 to 0.
  DeliverPointer(pc.mouse, 1000, -5);
  EXPECT_EQ(Position(), std::make_pair(639, 0));
}

TEST_F(MouseTest, HidesAndShowsNest) {
  ShowMouse(pc);
  EXPECT_TRUE(CursorVisible(pc.mouse));
  HideMouse(pc);
  // Two hides need two shows: the first show below still leaves the cursor hidden.
  HideMouse(pc);
  ShowMouse(pc);
  EXPECT_FALSE(CursorVisible(pc.mouse));
  ShowMouse(pc);
  EXPECT_TRUE(CursorVisible(pc.mouse));
  // Shows beyond visible do not pile up.
  ShowMouse(pc);
  // Had the extra show been counted, this single hide would leave the cursor visible.
  HideMouse(pc);
  EXPECT_FALSE(CursorVisible(pc.mouse));
}

TEST_F(MouseTest, LimitsHoldTheCursor) {
  // Allows x 40 to 49 and y 50 to 137. The cursor, centred at (320, 175) by the reset, moves to
  // (49, 137) at once, without waiting for the pointer to move.
  SetMouseLimits(pc, 40, 50, 49, 137);
  EXPECT_EQ(Position(), std::make_pair(49, 137));
  DeliverPointer(pc.mouse, 0, 0);
  EXPECT_EQ(Position(), std::make_pair(40, 50));
  DeliverPointer(pc.mouse, 45, 349);
  EXPECT_EQ(Position(), std::make_pair(45, 137));
  SetMousePos(pc, 100, 100);
  EXPECT_EQ(Position(), std::make_pair(49, 100));
  // The device is told the limited position, not the (100, 100) asked for, so the host's pointer
  // and the game's cursor agree.
  EXPECT_EQ(std::make_pair(device.warpX, device.warpY), std::make_pair(49, 100));
}

TEST_F(MouseTest, LimitsTakeCornersInEitherOrderAndStayOnTheScreen) {
  // The corners sort to x 600 to 700 and y -20 to 400, then the screen cuts them to 600 to 639 and
  // 0 to 349.
  SetMouseLimits(pc, 700, 400, 600, -20);
  DeliverPointer(pc.mouse, 0, 0);
  EXPECT_EQ(Position(), std::make_pair(600, 0));
  DeliverPointer(pc.mouse, 1000, 1000);
  EXPECT_EQ(Position(), std::make_pair(639, 349));
}

TEST_F(MouseTest, PressCountsAreHandedOverAndCleared) {
  DeliverPress(pc.mouse, LeftButton);
  DeliverPress(pc.mouse, LeftButton);
  DeliverPress(pc.mouse, RightButton);
  EXPECT_EQ(PollOnce(), (Poll{0, 0, 2, 1}));
  EXPECT_EQ(PollOnce(), (Poll{0, 0, 0, 0}));
}

TEST_F(MouseTest, RevisionMovesWithPositionAndVisibilityOnly) {
  std::uint64_t revision = pc.mouse.revision;
  const auto moved = [&] {
    // Stores the present revision and compares the one before it, so each call answers only for
    // the steps since the last call.
    return std::exchange(revision, pc.mouse.revision) != pc.mouse.revision;
  };
  ShowMouse(pc);
  EXPECT_TRUE(moved());
  ShowMouse(pc);
  EXPECT_FALSE(moved());
  DeliverPointer(pc.mouse, 10, 10);
  EXPECT_TRUE(moved());
  DeliverPointer(pc.mouse, 10, 10);
  SetMousePos(pc, 10, 10);
  DeliverPress(pc.mouse, LeftButton);
  EXPECT_FALSE(moved());
  // The cursor at (10, 10) is outside the new limits and is pushed to (20, 20); it is that move
  // which counts.
  SetMouseLimits(pc, 20, 20, 30, 30);
  EXPECT_TRUE(moved());
  HideMouse(pc);
  EXPECT_TRUE(moved());
  HideMouse(pc);
  EXPECT_FALSE(moved());
}

TEST_F(InputTest, WithoutResetTheMouseOperationsDoNothing) {
  EXPECT_EQ(Position(), std::make_pair(-1, -1));
  ShowMouse(pc);
  EXPECT_FALSE(CursorVisible(pc.mouse));
  SetMousePos(pc, 5, 5);
  // Still -1: no warp reached the device.
  EXPECT_EQ(device.warpX, -1);
  DeliverPress(pc.mouse, LeftButton);
  EXPECT_EQ(PollOnce(), (Poll{0, 0, 0, 0}));
}

TEST_F(InputTest, PollTakesOneKeystrokeALook) {
  struct Case {
    std::vector<std::string> keys;
    std::vector<Poll> polls;
  };
  const std::vector<Case> cases = {
      {{"q"}, {{113, 16, 0, 0}, {0, 0, 0, 0}}},
      {{"Q"}, {{81, 16, 0, 0}}},
      {{"Up"}, {{0, 72, 0, 0}}},
      {{"F1", "Space", "Enter"}, {{0, 59, 0, 0}, {32, 57, 0, 0}, {13, 28, 0, 0}, {0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    for (const std::string& key : c.keys) Type(key);
    for (const Poll& expected : c.polls) EXPECT_EQ(PollOnce(), expected) << c.keys[0];
    // Some cases do not poll until the buffer is empty, so whatever is left must not reach the
    // next case.
    pc.keyboard.keys.clear();
  }
}

TEST_F(InputTest, PollLooksForOneMillisecondAndSeesWhatCameMeanwhile) {
  Type("a", 999);
  Type("b", 1001);
  // The look runs from 0 to 1000 and lasts its full length even though the key came at 999. The
  // key at 1001 falls into the second look, which ends at 2000.
  EXPECT_EQ(PollOnce().key, 'a');
  EXPECT_EQ(device.now, 1000);
  EXPECT_EQ(PollOnce().key, 'b');
  EXPECT_EQ(device.now, 2000);
}

TEST_F(InputTest, EnhancedKeysGiveCharacterCodeZero) {
  // Character 224 with a scan code reads the same as the plain Up key, {0, 72}.
  DeliverKey(pc.keyboard, {224, 72});
  EXPECT_EQ(PollOnce(), (Poll{0, 72, 0, 0}));
}

TEST_F(InputTest, FlushDiscardsWhatHasComeWithoutWaiting) {
  Type("a", 0);
  Type("b", 0);
  Type("c", 1);
  FlushKeyboard(pc);
  EXPECT_EQ(device.now, 0);
  EXPECT_TRUE(pc.keyboard.keys.empty());
  // The keystroke due at 1 was still with the device during the flush, so it survives and comes in
  // this poll's wait.
  EXPECT_EQ(PollOnce().key, 'c');
}

TEST_F(InputTest, KeystrokeOfZeroesReadsAsNoneAndStopsTheFlush) {
  DeliverKey(pc.keyboard, {'a', 30});
  DeliverKey(pc.keyboard, {0, 0});
  DeliverKey(pc.keyboard, {'b', 48});
  FlushKeyboard(pc);
  // The flush took the first keystroke and stopped before the zeroes, leaving them and the b. The
  // next poll consumes the zeroes but reports no key.
  ASSERT_EQ(pc.keyboard.keys.size(), 2u);
  EXPECT_EQ(PollOnce(), (Poll{0, 0, 0, 0}));
  EXPECT_EQ(PollOnce().key, 'b');
}

TEST_F(InputTest, FullBufferDropsTheKeystroke) {
  for (int i = 0; i < 16; ++i) DeliverKey(pc.keyboard, {static_cast<std::uint8_t>('a' + i), 1});
  ASSERT_EQ(pc.keyboard.keys.size(), KeyboardBuffer::Capacity);
  // Sixteen keystrokes run from a to p. The last one held is o, the fifteenth, so a full buffer
  // refuses the new keystroke and does not push out the oldest.
  EXPECT_EQ(pc.keyboard.keys.back().character, 'o');
  FlushKeyboard(pc);
  EXPECT_TRUE(pc.keyboard.keys.empty());
}

TEST_F(InputTest, WaitAllowedKeySwallowsOtherKeysAndUpperCases) {
  for (const char* key : {"x", "F1", "Up", "y", "n"}) Type(key);
  std::string answer = " ";
  WaitAllowedKey(pc, "YyNn", answer);
  EXPECT_EQ(answer, "Y");
  // x, F1 and Up are swallowed and y is accepted, which makes four looks; n is never looked at and
  // stays queued.
  EXPECT_EQ(device.now, 4 * 1000);  // one look a keystroke
  ASSERT_EQ(pc.keyboard.keys.size(), 1u);
  EXPECT_EQ(pc.keyboard.keys.front().character, 'n');
}

TEST_F(InputTest, WaitAllowedKeyWaitsForTheKeyToCome) {
  Type("N", 25000);
  std::string answer = "?rest";
  WaitAllowedKey(pc, "YyNn", answer);
  // Only the first character of the answer is replaced.
  EXPECT_EQ(answer, "Nrest");
  EXPECT_EQ(device.now, 25000);
}

// While it waits, the keyboard says which letters it takes (a gamepad
// answers with them); after, it takes anything again.
TEST_F(InputTest, WaitAllowedKeySaysWhatItTakesWhileItWaits) {
  Type("n", 3000);
  std::string seen;
  device.onWait = [&](Machine& m) {
    // Runs during the waits, since the request is withdrawn again before WaitAllowedKey returns.
    // The four allowed characters shrink to "YN", one capital for each letter.
    if (m.keyboard.asked == KeysAsked::OneOf) seen = m.keyboard.choices;
  };
  std::string answer = " ";
  WaitAllowedKey(pc, "YyNn", answer);
  EXPECT_EQ(seen, "YN");
  EXPECT_EQ(pc.keyboard.asked, KeysAsked::Anything);
  EXPECT_EQ(pc.keyboard.choices, "");
}

// A wait whose key never comes fails the test at once on the test host,
// saying what it waited for, once the budget has passed since the last
// keystroke; a key still to come keeps it waiting however late.
TEST_F(InputTest, AWaitForAKeyThatNeverComesFailsNamingTheWait) {
  device.quietLookBudget = 60LL * 1000000;
  Type("x", 1000);
  // Fifty minutes is 3,000,000,000 microseconds, more than a 32-bit int holds, hence the LL.
  Type("y", 50LL * 60 * 1000000);
  std::string answer = " ";
  WaitAllowedKey(pc, "YyNn", answer);
  EXPECT_EQ(answer, "Y");
  // Due at 0, which is long past, so it goes straight into the buffer; being a keystroke, it
  // starts the quiet time afresh when taken.
  Type("x");
  try {
    WaitAllowedKey(pc, "YyNn", answer);
    ADD_FAILURE() << "the wait ended without its key";
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(),
                 "the game looked at the input for 60 s with none queued, waiting for one of the "
                 "keys \"YN\"");
  }
  // After the y at 50 minutes come 1000 for the look that takes the x, the 60 s of quiet, and a
  // further 1000 before the throw.
  EXPECT_EQ(device.now, 50LL * 60 * 1000000 + 1000 + 60LL * 1000000 + 1000);
}

TEST_F(InputTest, WaitAllowedKeyWithNothingAllowedTakesAnyCharacter) {
  // F2 has character code 0, so even an empty list of allowed keys does not accept it.
  Type("F2");
  Type("%");
  std::string answer = "?";
  WaitAllowedKey(pc, "", answer);
  EXPECT_EQ(answer, "%");
}

TEST_F(InputTest, WaitAllowedKeyWithoutAnswerReturnsAtOnce) {
  Type("y");
  // An empty answer has no character to overwrite, so the call returns without a look and the
  // clock stays at 0.
  std::string answer;
  WaitAllowedKey(pc, "YyNn", answer);
  EXPECT_EQ(answer, "");
  EXPECT_EQ(device.now, 0);
}

TEST_F(InputTest, ReadKeyCharWaitsForAnyKeystroke) {
  Type("Escape", 5500);
  std::string result = "long text";
  ReadKeyChar(pc, result);
  // The whole string is replaced here, unlike in WaitAllowedKey. The key due at 5500 is seen by
  // the look from 5000 to 6000, so the call ends at 6000.
  EXPECT_EQ(result, "\x1b");
  EXPECT_EQ(device.now, 6000);
}

TEST(KeysTest, CharactersGiveTheirKeysOnTheUsLayout) {
  struct Case {
    char c;
    int scan;
  };
  // Shifted and unshifted characters share a key, as 1 and ! on scan code 2; only the character
  // code tells them apart.
  for (const Case k :
       {Case{'q', 16}, Case{'Q', 16}, Case{'a', 30}, Case{'1', 2}, Case{'!', 2}, Case{'0', 11},
        Case{'=', 13}, Case{'p', 25}, Case{']', 27}, Case{'l', 38}, Case{'"', 40}, Case{'~', 41},
        Case{'|', 43}, Case{'z', 44}, Case{'M', 50}, Case{'?', 53}, Case{' ', 57}}) {
    const Keystroke key = KeystrokeForCharacter(k.c);
    EXPECT_EQ(key.character, static_cast<std::uint8_t>(k.c)) << k.c;
    EXPECT_EQ(key.scan, k.scan) << k.c;
  }
  // A character without a key on the layout gets scan code 0.
  EXPECT_EQ(KeystrokeForCharacter('\n').scan, 0);
}

TEST(KeysTest, NamedKeys) {
  struct Case {
    const char* name;
    int character, scan;
  };
  for (const Case k :
       {Case{"Space", 32, 57}, Case{"Enter", 13, 28}, Case{"Backspace", 8, 14},
        Case{"Escape", 27, 1}, Case{"Tab", 9, 15}, Case{"Up", 0, 72}, Case{"Down", 0, 80},
        Case{"Left", 0, 75}, Case{"Right", 0, 77}, Case{"Home", 0, 71}, Case{"End", 0, 79},
        Case{"PgUp", 0, 73}, Case{"PgDn", 0, 81}, Case{"Ins", 0, 82}, Case{"Del", 0, 83},
        Case{"F1", 0, 59}, Case{"F10", 0, 68}, Case{"F11", 0, 133}, Case{"F12", 0, 134}}) {
    Keystroke key;
    ASSERT_TRUE(KeystrokeForName(k.name, key)) << k.name;
    EXPECT_EQ(key.character, k.character) << k.name;
    EXPECT_EQ(key.scan, k.scan) << k.name;
  }
  Keystroke key;
  // Names must match exactly: an unknown key and a wrong capital are both refused.
  EXPECT_FALSE(KeystrokeForName("F13", key));
  EXPECT_FALSE(KeystrokeForName("space", key));
}

// What a recording writes for a keystroke must give that keystroke back.
TEST(KeysTest, EveryKeystrokeOfTheLayoutHasAWordThatGivesItBack) {
  for (const char* name :
       {"Space", "Enter", "Backspace", "Escape", "Tab", "Up", "PgDn", "Del", "F1", "F11", "F12"}) {
    Keystroke key;
    ASSERT_TRUE(KeystrokeForName(name, key));
    EXPECT_EQ(KeystrokeWord(key), name);
  }
  // Covers the printable ASCII characters after the space, whose word is the name Space instead.
  // Stopping at 126 lets the counter end at 127, which a signed char still holds.
  for (char c = 33; c <= 126; ++c)
    EXPECT_EQ(KeystrokeWord(KeystrokeForCharacter(c)), std::string(1, c));
  // The a belongs to scan code 30, so with 31 no word could give this pair back and the result is
  // empty.
  EXPECT_EQ(KeystrokeWord(Keystroke{'a', 31}), "") << "a character on another key's scan code";
  EXPECT_EQ(KeystrokeWord(Keystroke{0, 0}), "");
  EXPECT_EQ(KeystrokeWord(Keystroke{224, 72}), "")
      << "the extra keys' code is the driver's, not a key's";
}

}  // namespace
}  // namespace kelvarin
