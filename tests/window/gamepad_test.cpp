// The gamepad's mapping onto the PC's own input, and the rule of a host that
// is away: both plain, fed as a host feeds them.
#include "hosts/common/gamepad.h"

#include <gtest/gtest.h>

#include "hosts/common/away.h"
#include "platform/keys.h"

namespace kelvarin {
namespace {

constexpr std::int64_t Frame = 16667;

PadState With(std::initializer_list<PadButton> buttons, double x = 0, double y = 0) {
  PadState state;
  for (const PadButton b : buttons) SetHeld(state, b, true);
  state.stickX = x;
  state.stickY = y;
  return state;
}

PadContext Pointer(int x = 320, int y = 175) { return {true, KeysAsked::Anything, "", x, y}; }

// The words of the harness for what came out: "key P", "press", "to 359,175".
std::vector<std::string> Words(const std::vector<HostInput>& inputs) {
  std::vector<std::string> words;
  for (const HostInput& in : inputs) switch (in.kind) {
      case HostInput::Kind::Key:
        words.push_back("key " + KeystrokeWord(in.key));
        break;
      case HostInput::Kind::Pointer:
        words.push_back("to " + std::to_string(in.x) + "," + std::to_string(in.y));
        break;
      case HostInput::Kind::Press:
        words.emplace_back(in.button == LeftButton ? "press" : "right press");
        break;
    }
  return words;
}

// A press and its release, one look each; the cursor goes where the pad
// sends it.
std::vector<std::string> Tap(Gamepad& pad, PadButton button, PadContext& context) {
  const std::vector<HostInput> inputs = MapGamepad(pad, With({button}), context, Frame);
  for (const HostInput& in : inputs)
    if (in.kind == HostInput::Kind::Pointer) context = Pointer(in.x, in.y);
  MapGamepad(pad, PadState{}, context, Frame);
  return Words(inputs);
}

using Words_ = std::vector<std::string>;

struct TapCase {
  const char* name;
  KeysAsked asked;
  const char* choices;
  std::vector<PadButton> buttons;  // tapped one after another
  Words_ expected;
};
void PrintTo(const TapCase& c, std::ostream* out) { *out << c.name; }

class PadTapTest : public ::testing::TestWithParam<TapCase> {};

TEST_P(PadTapTest, GivesTheGamesInput) {
  const TapCase& c = GetParam();
  PadContext context{c.asked == KeysAsked::Anything, c.asked, c.choices, 320, 175};
  Gamepad pad;
  Words_ words;
  for (const PadButton b : c.buttons)
    for (const std::string& w : Tap(pad, b, context)) words.push_back(w);
  EXPECT_EQ(words, c.expected);
}

using B = PadButton;
INSTANTIATE_TEST_SUITE_P(
    Mapping, PadTapTest,
    ::testing::Values(
        TapCase{"PlayButtons",
                KeysAsked::Anything,
                "",
                {B::A, B::B, B::Start, B::X, B::Y, B::Back},
                {"press", "key N", "key P", "key Space", "key O", "key D"}},
        TapCase{"DpadOneCellEach",
                KeysAsked::Anything,
                "",
                {B::Right, B::Down, B::Left, B::Up},
                {"to 359,175", "to 359,201", "to 320,201", "to 320,175"}},
        TapCase{"QuestionAIsYes", KeysAsked::OneOf, "YN", {B::A}, {"key Y"}},
        TapCase{"QuestionBIsNo", KeysAsked::OneOf, "YN", {B::B}, {"key N"}},
        TapCase{"QuestionDownThenA", KeysAsked::OneOf, "YN", {B::Down, B::A}, {"key N"}},
        TapCase{"MenuLettersByTheDpad",
                KeysAsked::OneOf,
                "TGHRB",
                {B::Down, B::Down, B::Down, B::A, B::B, B::Start},
                {"key R"}},
        TapCase{"InitialsUpAndDown",
                KeysAsked::Initials,
                "",
                {B::Down, B::Down, B::A, B::Up, B::Up, B::Up, B::A, B::B, B::Start},
                {"key C", "key Z", "key Backspace", "key Enter"}},
        TapCase{"InitialsTakeNoOtherKeys", KeysAsked::Initials, "", {B::X, B::Y, B::Back}, {}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(GamepadTest, AHeldDownPressesOnce) {
  Gamepad pad;
  EXPECT_EQ(Words(MapGamepad(pad, With({B::A}), Pointer(), Frame)), Words_{"press"});
  EXPECT_TRUE(MapGamepad(pad, With({B::A}), Pointer(), Frame).empty());
  EXPECT_TRUE(MapGamepad(pad, With({B::A}), Pointer(), Frame).empty());
}

TEST(GamepadTest, AStickAtRestNeverDrifts) {
  Gamepad pad;
  for (int i = 0; i < 600; ++i)
    ASSERT_TRUE(MapGamepad(pad, With({}, 0.15, -0.12), Pointer(), Frame).empty());
  EXPECT_FALSE(PadGliding(With({}, 0.15, -0.12)));
  EXPECT_TRUE(PadGliding(With({}, 0.5, 0)));
}

// Where the pointer is after a second of the stick held at deflection d to
// the right (or down).
int AfterASecond(double dx, double dy) {
  Gamepad pad;
  PadContext context = Pointer(0, 0);
  for (int i = 0; i < 60; ++i) {
    for (const HostInput& in : MapGamepad(pad, With({}, dx, dy), context, Frame)) {
      context.pointerX = in.x;
      context.pointerY = in.y;
    }
  }
  return dx > 0 ? context.pointerX : context.pointerY;
}

// Slow near the centre, fast at the edge: a small push creeps less than a
// cell in a second, a full one crosses most of the board.
TEST(GamepadTest, TheSpeedGrowsWithTheDeflection) {
  const int small = AfterASecond(0.35, 0), half = AfterASecond(0.6, 0), full = AfterASecond(1, 0);
  EXPECT_GT(small, 0);
  EXPECT_LT(small, CellStepX);
  EXPECT_LT(small, half);
  EXPECT_LT(half, full);
  EXPECT_GT(full, 10 * CellStepX);
  // Up and down alike on the 4:3 picture: 350 rows for 480 of its height.
  EXPECT_NEAR(AfterASecond(0, 0.6), half * 350.0 / 480, 3);
}

TEST(GamepadTest, FollowsTheCursorTheMouseOrTheGameMoved) {
  Gamepad pad;
  PadContext context = Pointer(100, 100);
  Tap(pad, B::Right, context);
  context = Pointer(200, 50);
  EXPECT_EQ(Tap(pad, B::Right, context), Words_{"to 239,50"});
}

TEST(GamepadTest, ThePromptNamesWhatTheDpadChose) {
  Gamepad pad;
  PadContext initials{false, KeysAsked::Initials, "", 0, 0};
  MapGamepad(pad, PadState{}, initials, Frame);
  EXPECT_EQ(PadPrompt(pad, initials), "initial A");
  Tap(pad, B::Up, initials);
  EXPECT_EQ(PadPrompt(pad, initials), "initial Z");
  const PadContext question{false, KeysAsked::OneOf, "YN", 0, 0};
  MapGamepad(pad, PadState{}, question, Frame);
  EXPECT_EQ(PadPrompt(pad, question), "choice Y");
  EXPECT_EQ(PadPrompt(pad, Pointer()), "");
}

// Ten seconds away grant nothing; back, only the time since is granted.
TEST(AwayTest, AHostThatIsAwayGrantsNoTime) {
  VirtualClock clock;
  std::int64_t realBase = 0;
  GrantUnlessAway(clock, realBase, 50000, false);
  EXPECT_EQ(clock.granted, 50000);
  for (std::int64_t real = 60000; real <= 10050000; real += 10000) {
    GrantUnlessAway(clock, realBase, real, true);
    ASSERT_EQ(clock.granted, 50000);
  }
  GrantUnlessAway(clock, realBase, 10070000, false);
  EXPECT_EQ(clock.granted, 70000);
}

TEST(AwayTest, AwayIsNoFocusOrMinimisedUnlessTheSettingSaysRunOn) {
  EXPECT_FALSE(IsAway({true, true, false}));
  EXPECT_TRUE(IsAway({true, false, false}));
  EXPECT_TRUE(IsAway({true, true, true}));
  EXPECT_FALSE(IsAway({false, false, true}));
}

}  // namespace
}  // namespace kelvarin
