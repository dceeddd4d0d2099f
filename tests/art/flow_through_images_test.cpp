// The water followed through every board image of the built sheet: where
// it comes out, what it scores on the way, and where it cannot go.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "art_pictures.h"
#include "flow_model.h"

namespace kelvarin::art_test {
namespace {

// An old stream of water across the image before the new water comes.
enum class Stream { None, UpAndDown, Across };

// The test turns these into the expected Outcome: LeavesThrough sets both exit and entered,
// StopsInside sets only entered, and CannotEnter sets neither.
enum class End { LeavesThrough, StopsInside, CannotEnter };

struct Result {
  End end;
  SpriteId image;  // the image the water leaves, and through which side
  int side;
};

// The image can differ from the one the water enters, as it does for the holes.
constexpr Result Through(SpriteId image, int side) { return {End::LeavesThrough, image, side}; }
// SpriteCount and 0 merely fill the fields here and in CannotEnter; image and side are read for
// LeavesThrough alone.
constexpr Result StopsInside{End::StopsInside, SpriteCount, 0};
constexpr Result CannotEnter{End::CannotEnter, SpriteCount, 0};

// One row of the table. loops and stream stand last and have defaults, so a row without old water
// can end at points.
struct FlowCase {
  const char* name;
  SpriteId image;
  int entry;      // the side the water comes in through
  int cellAlong;  // which cell along that side, for the images of two cells
  Result result;
  // The exact total for the whole way, with the 50 for each loop included.
  int points;
  int loops = 0;
  Stream stream = Stream::None;
};

// Every image in the table is fed from all four sides, and an image of two cells through both
// cells of a long side, so closed walls are checked as well as openings. Where no loop is
// expected, 100 points can only be two awards of 50, since the other awards in TryDirection are
// 300 and 75. A pipe with an arrow appears both ways: 50 points with the arrow, and a stop inside
// with nothing scored against it.
constexpr FlowCase FlowCases[] = {
    {"CrossLeftToRight", PieceSprite1, Left, 0, Through(PieceSprite1, Right), 0},
    {"CrossRightToLeft", PieceSprite1, Right, 0, Through(PieceSprite1, Left), 0},
    {"CrossDown", PieceSprite1, Up, 0, Through(PieceSprite1, Down), 0},
    {"CrossUp", PieceSprite1, Down, 0, Through(PieceSprite1, Up), 0},
    {"CrossLoopsRight", PieceSprite1, Left, 0, Through(PieceSprite1, Right), 50, 1,
     Stream::UpAndDown},
    {"CrossLoopsLeft", PieceSprite1, Right, 0, Through(PieceSprite1, Left), 50, 1,
     Stream::UpAndDown},
    {"CrossLoopsDown", PieceSprite1, Up, 0, Through(PieceSprite1, Down), 50, 1, Stream::Across},
    {"CrossLoopsUp", PieceSprite1, Down, 0, Through(PieceSprite1, Up), 50, 1, Stream::Across},

    {"AcrossLeftToRight", PieceSprite2, Left, 0, Through(PieceSprite2, Right), 0},
    {"AcrossRightToLeft", PieceSprite2, Right, 0, Through(PieceSprite2, Left), 0},
    {"AcrossClosedAtTop", PieceSprite2, Up, 0, CannotEnter, 0},
    {"AcrossClosedAtBottom", PieceSprite2, Down, 0, CannotEnter, 0},
    {"UpDownFalls", PieceSprite3, Up, 0, Through(PieceSprite3, Down), 0},
    {"UpDownRises", PieceSprite3, Down, 0, Through(PieceSprite3, Up), 0},
    {"UpDownClosedLeft", PieceSprite3, Left, 0, CannotEnter, 0},
    {"UpDownClosedRight", PieceSprite3, Right, 0, CannotEnter, 0},

    {"Bend4RightToBottom", PieceSprite4, Right, 0, Through(PieceSprite4, Down), 0},
    {"Bend4BottomToRight", PieceSprite4, Down, 0, Through(PieceSprite4, Right), 0},
    {"Bend4ClosedLeft", PieceSprite4, Left, 0, CannotEnter, 0},
    {"Bend4ClosedTop", PieceSprite4, Up, 0, CannotEnter, 0},
    {"Bend5LeftToBottom", PieceSprite5, Left, 0, Through(PieceSprite5, Down), 0},
    {"Bend5BottomToLeft", PieceSprite5, Down, 0, Through(PieceSprite5, Left), 0},
    {"Bend5ClosedRight", PieceSprite5, Right, 0, CannotEnter, 0},
    {"Bend5ClosedTop", PieceSprite5, Up, 0, CannotEnter, 0},
    {"Bend6TopToRight", PieceSprite6, Up, 0, Through(PieceSprite6, Right), 0},
    {"Bend6RightToTop", PieceSprite6, Right, 0, Through(PieceSprite6, Up), 0},
    {"Bend6ClosedLeft", PieceSprite6, Left, 0, CannotEnter, 0},
    {"Bend6ClosedBottom", PieceSprite6, Down, 0, CannotEnter, 0},
    {"Bend7TopToLeft", PieceSprite7, Up, 0, Through(PieceSprite7, Left), 0},
    {"Bend7LeftToTop", PieceSprite7, Left, 0, Through(PieceSprite7, Up), 0},
    {"Bend7ClosedRight", PieceSprite7, Right, 0, CannotEnter, 0},
    {"Bend7ClosedBottom", PieceSprite7, Down, 0, CannotEnter, 0},

    {"Special8LeftToRight", PieceSprite8, Left, 0, Through(PieceSprite8, Right), 100},
    {"Special8RightToLeft", PieceSprite8, Right, 0, Through(PieceSprite8, Left), 100},
    {"Special8ClosedTop", PieceSprite8, Up, 0, CannotEnter, 0},
    {"Special8ClosedBottom", PieceSprite8, Down, 0, CannotEnter, 0},
    {"Special11Falls", PieceSprite11, Up, 0, Through(PieceSprite11, Down), 100},
    {"Special11Rises", PieceSprite11, Down, 0, Through(PieceSprite11, Up), 100},
    {"Special11ClosedLeft", PieceSprite11, Left, 0, CannotEnter, 0},
    {"Special11ClosedRight", PieceSprite11, Right, 0, CannotEnter, 0},

    {"RisingPipeLetsWaterUp", PieceSprite9, Down, 0, Through(PieceSprite9, Up), 50},
    {"RisingPipeStopsFallingWater", PieceSprite9, Up, 0, StopsInside, 0},
    {"RisingPipeClosedLeft", PieceSprite9, Left, 0, CannotEnter, 0},
    {"RisingPipeClosedRight", PieceSprite9, Right, 0, CannotEnter, 0},
    {"FallingPipeLetsWaterDown", PieceSprite10, Up, 0, Through(PieceSprite10, Down), 50},
    {"FallingPipeStopsRisingWater", PieceSprite10, Down, 0, StopsInside, 0},
    {"FallingPipeClosedRight", PieceSprite10, Right, 0, CannotEnter, 0},
    {"FallingPipeClosedLeft", PieceSprite10, Left, 0, CannotEnter, 0},

    {"BonusPipe1LeftToRight", BonusPipeSprite1, Left, 0, Through(BonusPipeSprite1, Right), 300},
    {"BonusPipe1RightToLeft", BonusPipeSprite1, Right, 0, Through(BonusPipeSprite1, Left), 300},
    {"BonusPipe1ClosedTop", BonusPipeSprite1, Up, 0, CannotEnter, 0},
    {"BonusPipe1ClosedBottom", BonusPipeSprite1, Down, 0, CannotEnter, 0},
    {"BonusPipe2Falls", BonusPipeSprite2, Up, 0, Through(BonusPipeSprite2, Down), 200},
    {"BonusPipe2Rises", BonusPipeSprite2, Down, 0, Through(BonusPipeSprite2, Up), 200},
    {"BonusPipe2ClosedLeft", BonusPipeSprite2, Left, 0, CannotEnter, 0},
    {"BonusPipe2ClosedRight", BonusPipeSprite2, Right, 0, CannotEnter, 0},

    {"TubLeftToRight", TubSprite, Left, 0, Through(TubSprite, Right), 500},
    {"TubRightToLeft", TubSprite, Right, 0, Through(TubSprite, Left), 500},
    {"TubClosedTopLeft", TubSprite, Up, 0, CannotEnter, 0},
    {"TubClosedTopRight", TubSprite, Up, 1, CannotEnter, 0},
    {"TubClosedBottomLeft", TubSprite, Down, 0, CannotEnter, 0},
    {"TubClosedBottomRight", TubSprite, Down, 1, CannotEnter, 0},

    {"Hole1Right", HoleSprite1, Left, 0, Through(HoleSprite2, Right), 75},
    {"Hole1Left", HoleSprite1, Right, 0, Through(HoleSprite2, Left), 75},
    {"Hole1Down", HoleSprite1, Up, 0, Through(HoleSprite2, Down), 75},
    {"Hole1Up", HoleSprite1, Down, 0, Through(HoleSprite2, Up), 75},
    {"Hole2Right", HoleSprite2, Left, 0, Through(HoleSprite1, Right), 75},
    {"Hole2Left", HoleSprite2, Right, 0, Through(HoleSprite1, Left), 75},
    {"Hole2Down", HoleSprite2, Up, 0, Through(HoleSprite1, Down), 75},
    {"Hole2Up", HoleSprite2, Down, 0, Through(HoleSprite1, Up), 75},

    {"SinkTakesWaterFromBelow", SinkSprite, Down, 0, StopsInside, 0},
    {"SinkClosedTop", SinkSprite, Up, 0, CannotEnter, 0},
    {"SinkClosedLeft", SinkSprite, Left, 0, CannotEnter, 0},
    {"SinkClosedRight", SinkSprite, Right, 0, CannotEnter, 0},

    {"WallClosedLeft", WallTile, Left, 0, CannotEnter, 0},
    {"WallClosedRight", WallTile, Right, 0, CannotEnter, 0},
    {"WallClosedTop", WallTile, Up, 0, CannotEnter, 0},
    {"WallClosedBottom", WallTile, Down, 0, CannotEnter, 0},
    {"BigObjectClosedLeftTop", BigObjectSprite, Left, 0, CannotEnter, 0},
    {"BigObjectClosedLeftBottom", BigObjectSprite, Left, 1, CannotEnter, 0},
    {"BigObjectClosedRightTop", BigObjectSprite, Right, 0, CannotEnter, 0},
    {"BigObjectClosedRightBottom", BigObjectSprite, Right, 1, CannotEnter, 0},
    {"BigObjectClosedTopLeft", BigObjectSprite, Up, 0, CannotEnter, 0},
    {"BigObjectClosedTopRight", BigObjectSprite, Up, 1, CannotEnter, 0},
    {"BigObjectClosedBottomLeft", BigObjectSprite, Down, 0, CannotEnter, 0},
    {"BigObjectClosedBottomRight", BigObjectSprite, Down, 1, CannotEnter, 0},
};

// Whole cells by integer division; SceneFor uses the counts to size the margin round the image.
int CellsAcross(SpriteId id) { return WidthOf(id) / CellWidth; }
int CellsDown(SpriteId id) { return HeightOf(id) / CellHeight; }

// The image alone with a free cell all round it; the holes always together,
// three cells apart.
Scene SceneFor(const Surface& sheet, SpriteId id) {
  // Both holes must be placed, because HoleExitFor looks for the other one and without it the
  // water stops. In columns 1 and 5 of 7 they leave cells 2 to 4 between them: 2 and 4 get drains
  // and 3 stays red, so the holes' drains do not join.
  if (id == HoleSprite1 || id == HoleSprite2)
    return MakeScene(sheet, 7, 3, {{HoleSprite1, 1, 1}, {HoleSprite2, 5, 1}});
  // Two extra cells each way leave one free cell on every side of an image at (1, 1), which gives
  // FeedThrough and the outgoing water a drain. The image is the only one placed, so its index is
  // 0.
  return MakeScene(sheet, CellsAcross(id) + 2, CellsDown(id) + 2, {{id, 1, 1}});
}

// Turns a sprite id into the index that Exit and FeedThrough work with. FeedThrough uses the index
// unchecked, so the image a case feeds must be in its scene.
int IndexOf(const Scene& scene, SpriteId id) {
  for (int i = 0; i < static_cast<int>(scene.placed.size()); ++i)
    if (scene.placed[i].id == id) return i;
  return -1;
}

// Runs the old stream from edge to edge, through the image and the drains on both sides of it. For
// UpAndDown, water from the left reaches column 9 of the cell, reads water at 16 and channel at
// 24, and jumps to 16 for one loop and 50 points. The stream must leave channel beyond it, or the
// crossing is refused.
void PourStream(Scene& scene, Stream stream) {
  const int x = CellWidth, y = CellHeight;  // the image's cell
  if (stream == Stream::UpAndDown) scene.canvas.Fill(x + 16, 0, x + 22, scene.canvas.height - 1, 9);
  if (stream == Stream::Across) scene.canvas.Fill(0, y + 10, scene.canvas.width - 1, y + 15, 9);
}

// Reads only exit, entered, points and loops, so it can also describe the expected Outcome, whose
// canvas is empty. The scene has to be the one the outcome came from, because the exit holds an
// index into its placed images.
std::string Describe(const Outcome& o, const Scene& scene) {
  // Indexed by side, which starts at 1 for Up, so the first entry is a filler.
  constexpr const char* Sides[] = {"", "top", "right", "bottom", "left"};
  const std::string where = o.exit ? std::string("leaves ") +
                                         RectOf(scene.placed[o.exit->image].id).name + " at the " +
                                         Sides[o.exit->side]
                            : o.entered ? "stops inside"
                                        : "cannot get in";
  return where + " with " + std::to_string(o.points) + " points and " + std::to_string(o.loops) +
         " loops";
}

class FlowThroughImageTest : public ::testing::TestWithParam<FlowCase> {
 protected:
  void SetUp() override {
    sheet = LoadPicture(SpriteSheet);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the body can dereference
    // sheet without a check of its own.
    ASSERT_NE(sheet, nullptr) << PicturePath(SpriteSheet);
  }
  std::unique_ptr<Surface> sheet;
};

// Every way the random tries can send the water ends the same: through the
// expected side with the expected points, or in a dead end.
TEST_P(FlowThroughImageTest, WaterGoesOnlyWhereThePipeLeads) {
  const FlowCase& c = GetParam();
  Scene scene = SceneFor(*sheet, c.image);
  PourStream(scene, c.stream);
  // Has to come before FollowWater, as it paints the feeding stream into the scene that
  // FollowWater copies. The entry side is where the water comes from, so entry Left gives a head
  // that moves right.
  const Water head = FeedThrough(scene, IndexOf(scene, c.image), c.cellAlong, c.entry);
  Outcome expected;
  // For the other two ends exit stays empty, which is how FollowWater reports a dead end.
  if (c.result.end == End::LeavesThrough)
    expected.exit = Exit{IndexOf(scene, c.result.image), c.result.side};
  // Water that leaves an image has been in it, so LeavesThrough expects entered as well.
  expected.entered = c.result.end != End::CannotEnter;
  expected.points = c.points;
  expected.loops = c.loops;
  const std::vector<Outcome> outcomes = FollowWater(scene, head);
  // With no outcomes the loop below would check nothing and the test would pass.
  ASSERT_FALSE(outcomes.empty());
  // All outcomes have to match, not just one: a single turn that leaks through a wall or scores
  // differently fails the case.
  for (const Outcome& o : outcomes)
    EXPECT_TRUE(o.exit == expected.exit && o.entered == expected.entered &&
                o.points == expected.points && o.loops == expected.loops)
        << "the water " << Describe(o, scene) << "; expected it " << Describe(expected, scene);
}

// GoogleTest finds this through the argument's namespace and prints the case's name on failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest needs these names to be unique and free of spaces and punctuation, so the name column
// of FlowCases has to keep to that.
std::string CaseName(const ::testing::TestParamInfo<FlowCase>& info) { return info.param.name; }

// Makes one test per row, so a single pipe can be run by filter, for example
// Sheet/FlowThroughImageTest.WaterGoesOnlyWhereThePipeLeads/CrossDown.
INSTANTIATE_TEST_SUITE_P(Sheet, FlowThroughImageTest, ::testing::ValuesIn(FlowCases), CaseName);

// Holds the checks that do not fit the table: water that starts inside an image, and a look at the
// canvas the water leaves behind.
class WaterSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet = LoadPicture(SpriteSheet);
    ASSERT_NE(sheet, nullptr) << PicturePath(SpriteSheet);
  }
  std::unique_ptr<Surface> sheet;
};

// The first block stands at the well's opening; whichever way the first
// tries go, the only way out is the opening.
TEST_F(WaterSourceTest, WellsLetTheWaterOutOnlyThroughTheirOpening) {
  struct Well {
    SpriteId id;
    // startX is the block's left column within the cell and facing the side of the opening. From 3
    // the block covers columns 3 to 9, with 0 to 2 free on its left; from 28 it covers 28 to 34.
    int startX, facing;
  };
  // firstTry becomes the head's direction, which FollowWater tries before it falls back to all
  // four. Running each of them shows that the result does not hang on the first try.
  for (const Well& well : {Well{WellSpriteLeft, 3, Left}, Well{WellSpriteRight, 28, Right}})
    for (int firstTry = Up; firstTry <= Left; ++firstTry) {
      const Scene scene = SceneFor(*sheet, well.id);
      const std::vector<Outcome> outcomes =
          FollowWater(scene, Water{CellWidth + well.startX, CellHeight + 10, firstTry});
      ASSERT_FALSE(outcomes.empty());
      // The well is the only placed image, hence index 0. Asking for 0 points also rules out a
      // crossing of the well's own water, which would add 50.
      for (const Outcome& o : outcomes)
        EXPECT_TRUE((o.exit == Exit{0, well.facing}) && o.points == 0)
            << RectOf(well.id).name << ", first try " << firstTry << ": the water "
            << Describe(o, scene);
    }
}

// Water that rises into the sink reaches its bottom probe and goes no further.
TEST_F(WaterSourceTest, SinkIsReachedFromBelowAndEndsTheWater) {
  Scene scene = SceneFor(*sheet, SinkSprite);
  // Feeds image 0 from below, so the head stands just under the sink, facing up.
  const Water head = FeedThrough(scene, 0, 0, Down);
  // Start the check on a dry probe: the feeder's stream stops below the sink.
  ASSERT_NE(scene.canvas.Get(CellWidth + 18, CellHeight + 25), 9);
  for (const Outcome& o : FollowWater(scene, head)) {
    // An exit would mean that the water found a way out of the sink.
    EXPECT_FALSE(o.exit.has_value()) << "the water " << Describe(o, scene);
    // Looks at the outcome's canvas, because FollowWater draws on copies and leaves the scene as
    // it was. Column 18 lies within the block's columns 16 to 22, so a block that rises over this
    // row paints the probe.
    EXPECT_EQ(o.canvas.Get(CellWidth + 18, CellHeight + 25), 9)
        << "the sink-reached probe stays dry";
  }
}

}  // namespace
}  // namespace kelvarin::art_test
