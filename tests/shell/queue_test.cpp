// The piece sequence of a level and the column of four upcoming pieces.
#include "shell/queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "board/cells.h"
#include "game/game.h"
#include "support/fake_device.h"

namespace kelvarin {
namespace {

using Sequence = std::array<int, 301>;

bool IsSpecial(int kind) { return kind == 8 || kind == 11; }
bool IsDirectional(int kind) { return kind == 9 || kind == 10; }

class QueueTest : public ::testing::Test {
 protected:
  testing::FakeDevice device;
  Machine pc{device};
  Game game{pc};

  void SetUp() override { FillCoordinateTables(game); }

  // The sequence a level gets when it is built at a given time of day.
  Sequence SequenceAt(std::int64_t dayStart, int level) {
    device.dayStart = dayStart;
    game.state.level = level;
    game.state.pieceSequence = {};
    FillSequence(game);
    return game.state.pieceSequence;
  }

  // Sequences built at many times of day, for the rules that hold for all.
  template <typename Check>
  void ForManySeeds(int level, Check check) {
    for (int i = 0; i < 150; ++i) {
      const std::int64_t dayStart = (8LL * 3600 + i * 397) * 1000000 + i * 12345;
      SCOPED_TRACE(::testing::Message() << "seed " << i << ", level " << level);
      check(SequenceAt(dayStart, level));
    }
  }

  // Each kind k is drawn as a solid block of colour k, so the queue's
  // pixels tell which kind stands in which slot.
  void UseSolidSprites() {
    for (int kind = 1; kind <= 11; ++kind) {
      SurfaceImage& image = game.sprites.images[PieceSpriteOfKind[kind]];
      image.width = 39;
      image.height = 26;
      image.pixels.assign(39 * 26, static_cast<std::uint8_t>(kind));
    }
  }

  int SlotColour(int y) { return GetPixel(pc.surface, 13 + 19, y + 13); }
};

TEST_F(QueueTest, FillSequenceStartsTheQueueAgain) {
  game.state.queuePos = 57;
  FillSequence(game);
  EXPECT_EQ(game.state.queuePos, 0);
}

TEST_F(QueueTest, OnlyElementsOneTo288HoldPieces) {
  for (int level : {0, 9}) {
    ForManySeeds(level, [](const Sequence& seq) {
      EXPECT_EQ(seq[0], 0);
      for (int i = 1; i <= 288; ++i) {
        EXPECT_GE(seq[i], 1) << "element " << i;
        EXPECT_LE(seq[i], 11) << "element " << i;
      }
      for (int i = 289; i <= 300; ++i) EXPECT_EQ(seq[i], 0) << "element " << i;
    });
  }
}

TEST_F(QueueTest, SpecialAndDirectionalPiecesKeepToTheirPlaces) {
  struct Case {
    int level;  // at the time the sequence is built
    bool directional;
  };
  // Level 8's sequence is built while the level is still 7.
  for (const Case& c : {Case{0, false}, Case{6, false}, Case{7, true}, Case{30, true}}) {
    ForManySeeds(c.level, [&](const Sequence& seq) {
      const auto specials = std::count_if(seq.begin(), seq.end(), IsSpecial);
      const auto directionals = std::count_if(seq.begin(), seq.end(), IsDirectional);
      EXPECT_GE(specials, 1);
      EXPECT_LE(specials, 14);
      if (c.directional) {
        EXPECT_GE(directionals, 1);
        EXPECT_LE(directionals, 10);
      } else {
        EXPECT_EQ(directionals, 0);
      }
      // So the first eleven pieces taken (223 down to 213) are never
      // special, the first eight (223 down to 216) never directional.
      for (int i = 213; i <= 288; ++i) EXPECT_FALSE(IsSpecial(seq[i])) << "element " << i;
      for (int i = 216; i <= 288; ++i) EXPECT_FALSE(IsDirectional(seq[i])) << "element " << i;
    });
  }
}

TEST_F(QueueTest, UntouchedBlocksHoldEveryLinkAndAtMostOneCross) {
  ForManySeeds(10, [](const Sequence& seq) {
    // Blocks 25..32 (elements 217..288) lie beyond every special piece.
    for (int first = 217; first <= 280; first += 9) {
      std::array<int, 12> count{};
      for (int i = first; i < first + 9; ++i) ++count[seq[i]];
      EXPECT_LE(count[1], 1) << "block from " << first;
      for (int kind = 2; kind <= 7; ++kind) EXPECT_GE(count[kind], 1) << "block from " << first;
      for (int kind = 8; kind <= 11; ++kind) EXPECT_EQ(count[kind], 0) << "block from " << first;
    }
  });
}

TEST_F(QueueTest, SequencesDifferWithTheTimeOfDay) {
  const Sequence a = SequenceAt(9LL * 3600 * 1000000, 0);
  const Sequence b = SequenceAt(9LL * 3600 * 1000000 + 7 * 1000000, 0);
  EXPECT_NE(a, b);
}

TEST_F(QueueTest, SlotsShowElements220To223TopToBottom) {
  UseSolidSprites();
  game.state.pieceSequence[220] = 2;
  game.state.pieceSequence[221] = 3;
  game.state.pieceSequence[222] = 5;
  game.state.pieceSequence[223] = 7;
  game.state.queuePos = 0;
  DrawQueue(game);
  EXPECT_EQ(game.state.queuePos, 1);
  EXPECT_EQ(game.state.frontKind, 7);
  EXPECT_EQ(SlotColour(50), 2);
  EXPECT_EQ(SlotColour(79), 3);
  EXPECT_EQ(SlotColour(108), 5);
  EXPECT_EQ(SlotColour(166), 7);
  // The space between the upper three and the pick slot stays black.
  for (int y = 134; y <= 165; ++y) EXPECT_EQ(GetPixel(pc.surface, 30, y), 0) << "y " << y;
}

TEST_F(QueueTest, QueueAdvancesDownTheSequenceAndWrapsAfter199) {
  UseSolidSprites();
  for (int i = 1; i <= 288; ++i) game.state.pieceSequence[i] = 1 + i % 11;
  struct Case {
    int before, after, front;
  };
  for (const Case& c : {Case{0, 1, 223}, Case{1, 2, 222}, Case{198, 199, 25}, Case{199, 1, 223}}) {
    game.state.queuePos = c.before;
    DrawQueue(game);
    EXPECT_EQ(game.state.queuePos, c.after) << "from " << c.before;
    EXPECT_EQ(game.state.frontKind, game.state.pieceSequence[c.front]) << "from " << c.before;
    EXPECT_EQ(SlotColour(166), game.state.pieceSequence[c.front]) << "from " << c.before;
    EXPECT_EQ(SlotColour(50), game.state.pieceSequence[c.front - 3]) << "from " << c.before;
  }
}

TEST_F(QueueTest, EmptyElementDrawsNothingAndLeavesNoFrontKind) {
  UseSolidSprites();
  FillBox(pc.surface, 13, 166, 51, 191, 13);
  game.state.frontKind = 4;
  game.state.queuePos = 0;
  DrawQueue(game);
  EXPECT_EQ(game.state.frontKind, 0);
  EXPECT_EQ(SlotColour(166), 13);
}

}  // namespace
}  // namespace kelvarin
