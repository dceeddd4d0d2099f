// What the window presents: only the part of the frame the player would see
// change, and nothing while nothing visible changes.
#include <gtest/gtest.h>

#include <functional>

#include "hosts/common/frame.h"
#include "platform/input.h"
#include "platform/surface.h"

namespace kelvarin {
namespace {

// One change to the surface or mouse, made after a first frame has been taken, and the single
// rectangle in screen pixels it should lead to. A want of {} is all zeros and means nothing
// visible changed.
struct ChangeCase {
  const char* name;
  bool cursorShown;
  std::function<void(Surface&, MouseDriver&)> change;
  PixelRect want;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class ShownPictureTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ShownPictureTest, TellsWhatThePlayerWouldSeeChange) {
  const ChangeCase& c = GetParam();
  Surface surface;
  SetGraphicsMode(surface);
  MouseDriver mouse;
  mouse.present = true;
  // A count of 0 draws the cursor and 1 hides it; the CursorShows case relies on this by setting
  // it back to 0.
  mouse.hideCount = c.cursorShown ? 0 : 1;
  mouse.x = 100;
  mouse.y = 50;
  ShownPicture shown;
  // This take sets the baseline: without it the next one would report the whole frame instead of
  // the case's change.
  const PixelRect first = TakeChanges(shown, surface, mouse);
  EXPECT_EQ(first.w * first.h, PagePixels) << "the first frame is all new";
  c.change(surface, mouse);
  const PixelRect changed = TakeChanges(shown, surface, mouse);
  EXPECT_EQ(changed.x, c.want.x);
  EXPECT_EQ(changed.y, c.want.y);
  EXPECT_EQ(changed.w, c.want.w);
  EXPECT_EQ(changed.h, c.want.h);
  // Nothing happens between the last two takes, so a rectangle here would mean the change was
  // reported but not remembered.
  EXPECT_TRUE(IsEmpty(TakeChanges(shown, surface, mouse))) << "taken as shown";
}

// Draws one pixel and counts the revision up with it. The coordinates are not checked, so they
// must lie on the page.
void Plot(Surface& surface, int page, int x, int y) {
  surface.pages[page][y * ScreenWidth + x] = 12;
  ++surface.revision;
}

// Cursor cases expect the box round the old and new places of an 11 x 16 cursor: from (100, 50) to
// (104, 60) it spans x 100 to 114 and y 50 to 75, so 15 x 26. At (635, 345) the box is cut at the
// screen's edge, leaving 640 - 100 = 540 by 350 - 50 = 300.
INSTANTIATE_TEST_SUITE_P(
    Changes, ShownPictureTest,
    ::testing::Values(
        ChangeCase{"HiddenCursorMoves",
                   false,
                   [](Surface&, MouseDriver& m) { DeliverPointer(m, 300, 200); },
                   {}},
        ChangeCase{"DrawnCursorMoves",
                   true,
                   [](Surface&, MouseDriver& m) { DeliverPointer(m, 104, 60); },
                   {100, 50, 15, 26}},
        ChangeCase{"DrawnCursorMovesStraightDown",
                   true,
                   [](Surface&, MouseDriver& m) { DeliverPointer(m, 100, 60); },
                   {100, 50, 11, 26}},
        ChangeCase{"DrawnCursorMovesStraightAcross",
                   true,
                   [](Surface&, MouseDriver& m) { DeliverPointer(m, 108, 50); },
                   {100, 50, 19, 16}},
        ChangeCase{"CursorShows",
                   false,
                   [](Surface&, MouseDriver& m) { m.hideCount = 0; },
                   {100, 50, 11, 16}},
        ChangeCase{"CursorAtTheEdge",
                   true,
                   [](Surface&, MouseDriver& m) { DeliverPointer(m, 635, 345); },
                   {100, 50, 540, 300}},
        ChangeCase{"APixelOfTheShownPage",
                   false,
                   [](Surface& s, MouseDriver&) { Plot(s, 0, 7, 9); },
                   {7, 9, 1, 1}},
        ChangeCase{"TwoPixelsApart",
                   false,
                   [](Surface& s, MouseDriver&) {
                     // Two separate pixels give one box holding both: columns 7 to 20 and rows 3
                     // to 9, so 14 x 7.
                     Plot(s, 0, 7, 9);
                     Plot(s, 0, 20, 3);
                   },
                   {7, 3, 14, 7}},
        ChangeCase{"TheHiddenPage", false, [](Surface& s, MouseDriver&) { Plot(s, 1, 7, 9); }, {}},
        ChangeCase{
            "TheSamePixelsDrawnAgain", false, [](Surface& s, MouseDriver&) { ++s.revision; }, {}},
        ChangeCase{"APaletteEntry",
                   false,
                   [](Surface& s, MouseDriver&) { SetPaletteEntry(s, 3, 9); },
                   {0, 0, ScreenWidth, ScreenHeight}},
        ChangeCase{"TheOtherPageShown",
                   false,
                   [](Surface& s, MouseDriver&) {
                     // The pages differ in this pixel alone, so showing the other page changes
                     // just 1 x 1 at (600, 5).
                     s.pages[1][5 * ScreenWidth + 600] = 3;
                     // The shown page is set by its offset, not by the index used for pages.
                     s.displayedPage = Page1Offset;
                     ++s.revision;
                   },
                   {600, 5, 1, 1}}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace kelvarin
