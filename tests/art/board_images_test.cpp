// The rules that every board image of the built sprite sheet obeys, so
// that the cell probes and the water read the right colours from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "art_pictures.h"
#include "game/board_records.h"

namespace kelvarin::art_test {
namespace {

struct Rect {
  int x1, y1, x2, y2;
  bool Covers(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// A stretch of channel that the water passes along, with the line that its
// probes read: row 10 when it runs across, column 16 when it runs up and down.
struct Arm {
  Rect where;
  bool across;
  bool OnProbeLine(int x, int y) const { return across ? y == where.y1 : x == where.x1; }
};

// The bands of a cell: across on rows 10 to 15, up and down on columns 16
// to 22; an arm open to one side reaches the middle square 16..22 x 10..15.
constexpr Arm LeftArm{{0, 10, 22, 15}, true};
constexpr Arm RightArm{{16, 10, 38, 15}, true};
constexpr Arm UpArm{{16, 0, 22, 15}, false};
constexpr Arm DownArm{{16, 10, 22, 25}, false};
// A hole's arms run from its four exits to the cell's edges.
constexpr Arm HoleLeft{{0, 10, 11, 15}, true};
constexpr Arm HoleRight{{25, 10, 38, 15}, true};
constexpr Arm HoleUp{{16, 0, 22, 8}, false};
constexpr Arm HoleDown{{16, 18, 22, 25}, false};
constexpr Arm WellLeftOpening{{0, 10, 2, 15}, true};
constexpr Arm WellRightOpening{{35, 10, 38, 15}, true};
constexpr Arm SinkOpening{{16, 25, 22, 25}, false};
constexpr Arm TubBand{{0, 10, 77, 15}, true};

// Somewhere else that some of the water's colours may be.
struct Allowance {
  Rect where;
  std::vector<int> colours;
  bool Allows(int x, int y, int c) const {
    return where.Covers(x, y) && std::find(colours.begin(), colours.end(), c) != colours.end();
  }
};

constexpr Rect WholeCell{0, 0, 38, 25};
constexpr Rect VerticalBand{16, 0, 22, 25};
constexpr Rect HoleMiddle{12, 9, 24, 17};
constexpr Rect SinkInside{16, 0, 22, 24};

enum class Corner { Piece, Object };
// The directional pipes stop the water with one blocking pixel in column 16,
// right above (rising) or right below (falling) the yellow one.
enum class Gate { None, Rising, Falling };

struct BoardImage {
  SpriteId id;
  Corner corner;
  std::vector<Arm> arms;
  std::vector<Allowance> allowances = {};
  Gate gate = Gate::None;
};

std::vector<BoardImage> BoardImages() {
  return {
      {PieceSprite1, Corner::Piece, {LeftArm, RightArm, UpArm, DownArm}},
      {PieceSprite2, Corner::Piece, {LeftArm, RightArm}},
      {PieceSprite3, Corner::Piece, {UpArm, DownArm}},
      {PieceSprite4, Corner::Piece, {RightArm, DownArm}},
      {PieceSprite5, Corner::Piece, {LeftArm, DownArm}},
      {PieceSprite6, Corner::Piece, {UpArm, RightArm}},
      {PieceSprite7, Corner::Piece, {UpArm, LeftArm}},
      {PieceSprite8, Corner::Piece, {LeftArm, RightArm}},
      {PieceSprite9, Corner::Piece, {UpArm, DownArm}, {{VerticalBand, {14}}}, Gate::Rising},
      {PieceSprite10, Corner::Piece, {UpArm, DownArm}, {{VerticalBand, {14}}}, Gate::Falling},
      {PieceSprite11, Corner::Piece, {UpArm, DownArm}},
      {BonusPipeSprite1, Corner::Object, {LeftArm, RightArm}},
      {BonusPipeSprite2, Corner::Object, {UpArm, DownArm}},
      {HoleSprite1,
       Corner::Object,
       {HoleLeft, HoleRight, HoleUp, HoleDown},
       {{HoleMiddle, {5, 7, 15}}}},
      {HoleSprite2,
       Corner::Object,
       {HoleLeft, HoleRight, HoleUp, HoleDown},
       {{HoleMiddle, {13, 7, 15}}}},
      {WellSpriteLeft, Corner::Object, {WellLeftOpening}, {{WholeCell, {9}}}},
      {WellSpriteRight, Corner::Object, {WellRightOpening}, {{WholeCell, {9}}}},
      {SinkSprite, Corner::Object, {SinkOpening}, {{SinkInside, {7, 15}}}},
      {TubSprite, Corner::Object, {TubBand}},
      {BigObjectSprite, Corner::Object, {}},
      {WallTile, Corner::Object, {}},
  };
}

bool InArms(const BoardImage& image, int x, int y) {
  return std::any_of(image.arms.begin(), image.arms.end(),
                     [&](const Arm& a) { return a.where.Covers(x, y); });
}

bool OnAProbeLine(const BoardImage& image, int x, int y) {
  return std::any_of(image.arms.begin(), image.arms.end(),
                     [&](const Arm& a) { return a.where.Covers(x, y) && a.OnProbeLine(x, y); });
}

bool Allowed(const BoardImage& image, int x, int y, int c) {
  return std::any_of(image.allowances.begin(), image.allowances.end(),
                     [&](const Allowance& a) { return a.Allows(x, y, c); });
}

class BoardImageTest : public ::testing::TestWithParam<BoardImage> {
 protected:
  void SetUp() override {
    sheet = LoadPicture(SpriteSheet);
    ASSERT_NE(sheet, nullptr) << PicturePath(SpriteSheet);
  }
  int At(int x, int y) const { return SpritePixel(*sheet, RectOf(GetParam().id), x, y); }
  int Width() const { return WidthOf(GetParam().id); }
  int Height() const { return HeightOf(GetParam().id); }
  // The one pixel of a directional pipe's column 16 that stops the water.
  bool IsGate(int x, int y) const {
    const Gate gate = GetParam().gate;
    if (gate == Gate::None || x != 16) return false;
    const int yellowBelowOrAbove = gate == Gate::Rising ? y + 1 : y - 1;
    return yellowBelowOrAbove >= 0 && yellowBelowOrAbove < Height() &&
           At(16, yellowBelowOrAbove) == 14;
  }

  std::unique_ptr<Surface> sheet;
};

TEST_P(BoardImageTest, CornersTellPiecesFromObjects) {
  const BoardImage& image = GetParam();
  for (int y = 0; y < Height(); y += CellHeight)
    for (int x = 0; x < Width(); x += CellWidth) {
      const int corner = At(x, y);
      if (image.corner == Corner::Piece)
        EXPECT_EQ(corner, 12) << "corner of the cell at (" << x << ", " << y << ")";
      else
        EXPECT_TRUE(corner != 4 && corner != 12)
            << "corner " << corner << " of the cell at (" << x << ", " << y << ")";
    }
}

TEST_P(BoardImageTest, ArmsAreChannelAndTheirProbeLinesOpen) {
  const BoardImage& image = GetParam();
  for (const Arm& arm : image.arms)
    for (int y = arm.where.y1; y <= arm.where.y2; ++y)
      for (int x = arm.where.x1; x <= arm.where.x2; ++x) {
        const int c = At(x, y);
        if (IsGate(x, y)) continue;
        if (OnAProbeLine(image, x, y)) {
          EXPECT_TRUE(IsChannel(c) || IsMarker(c) || Allowed(image, x, y, c))
              << "probe line pixel (" << x << ", " << y << ") is " << c;
        } else if (image.gate == Gate::None) {
          EXPECT_TRUE(IsChannel(c)) << "band pixel (" << x << ", " << y << ") is " << c;
        }
      }
}

TEST_P(BoardImageTest, ChannelsAreWalledWithBlockingColours) {
  const BoardImage& image = GetParam();
  constexpr int Step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const Arm& arm : image.arms)
    for (int y = arm.where.y1; y <= arm.where.y2; ++y)
      for (int x = arm.where.x1; x <= arm.where.x2; ++x)
        for (const auto& s : Step) {
          const int nx = x + s[0], ny = y + s[1];
          if (nx < 0 || ny < 0 || nx >= Width() || ny >= Height() || InArms(image, nx, ny))
            continue;
          const int c = At(nx, ny);
          EXPECT_TRUE(IsBlocking(c) || Allowed(image, nx, ny, c))
              << "(" << nx << ", " << ny << ") beside the channel is " << c;
        }
}

TEST_P(BoardImageTest, WaterColoursStayInTheirPlaces) {
  const BoardImage& image = GetParam();
  for (int y = 0; y < Height(); ++y)
    for (int x = 0; x < Width(); ++x) {
      const int c = At(x, y);
      if (IsBlocking(c) || Allowed(image, x, y, c)) continue;
      const bool inChannel =
          InArms(image, x, y) && (IsChannel(c) || (IsMarker(c) && OnAProbeLine(image, x, y)));
      EXPECT_TRUE(inChannel) << "colour " << c << " at (" << x << ", " << y << ")";
    }
}

void PrintTo(const BoardImage& image, std::ostream* os) { *os << RectOf(image.id).name; }

std::string ImageName(const ::testing::TestParamInfo<BoardImage>& info) {
  return RectOf(info.param.id).name;
}

INSTANTIATE_TEST_SUITE_P(Sheet, BoardImageTest, ::testing::ValuesIn(BoardImages()), ImageName);

class SheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet = LoadPicture(SpriteSheet);
    ASSERT_NE(sheet, nullptr) << PicturePath(SpriteSheet);
  }
  int At(SpriteId id, int x, int y) const { return SpritePixel(*sheet, RectOf(id), x, y); }
  std::unique_ptr<Surface> sheet;
};

// The second pixel beyond a stream the water crosses must be exactly 7.
TEST_F(SheetTest, CrossPipeCrossingPixelsArePlainGrey) {
  for (const auto& [x, y] : {std::pair{24, 10}, {14, 10}, {16, 17}, {16, 8}})
    EXPECT_EQ(At(PieceSprite1, x, y), 7) << "(" << x << ", " << y << ")";
}

// The water scores each yellow pixel it passes in column 16, so there is
// one, and the pixel on its far side stops water coming the wrong way.
TEST_F(SheetTest, DirectionalPipesHaveOneArrowPixelAndItsBlocker) {
  for (const auto& [pipe, blockerStep] : {std::pair{PieceSprite9, -1}, {PieceSprite10, 1}}) {
    std::vector<int> yellow;
    for (int y = 0; y < CellHeight; ++y)
      if (At(pipe, 16, y) == 14) yellow.push_back(y);
    ASSERT_EQ(yellow.size(), 1u) << RectOf(pipe).name;
    const int blocker = yellow[0] + blockerStep;
    ASSERT_TRUE(blocker >= 0 && blocker < CellHeight) << RectOf(pipe).name;
    EXPECT_TRUE(IsBlocking(At(pipe, 16, blocker)))
        << RectOf(pipe).name << ": (16, " << blocker << ") is " << At(pipe, 16, blocker);
  }
}

// Water moving along a probe line into the hole meets its marker first.
TEST_F(SheetTest, EachWayIntoAHoleMeetsItsMarker) {
  struct Way {
    int x, y, dx, dy;
  };
  constexpr Way Ways[] = {{0, 10, 1, 0}, {38, 10, -1, 0}, {16, 0, 0, 1}, {16, 25, 0, -1}};
  for (const auto& [hole, marker] : {std::pair{HoleSprite1, 5}, {HoleSprite2, 13}})
    for (const Way& way : Ways) {
      int x = way.x, y = way.y;
      while (IsChannel(At(hole, x, y))) x += way.dx, y += way.dy;
      EXPECT_EQ(At(hole, x, y), marker)
          << RectOf(hole).name << " from (" << way.x << ", " << way.y << ")";
      EXPECT_TRUE(HoleMiddle.Covers(x, y))
          << RectOf(hole).name << " meets its marker at (" << x << ", " << y << ")";
    }
}

}  // namespace
}  // namespace kelvarin::art_test
