/*
 * Builds the exit screen on page 0 while the monitor shows a black page 1, flips to the finished
 * picture, then waits for a mouse button or the E key. Tables of boxes and corners hold the fixed
 * pixel places, and two loops paint them in table order, so a later entry lies over an earlier
 * one. ExitScreen loads its fonts into a store of its own and leaves both pages black.
 */
#include "screens/FINALS.h"

#include <array>
#include <string_view>

#include "platform/input.h"
#include "platform/machine.h"
#include "platform/surface.h"
#include "screens/FINALS_text.h"
#include "text/GETFONT.h"
#include "text/PRINTFNT.h"

namespace kelvarin {

namespace {

// Both corners belong to the box: 0,0 to 639,349 covers the whole 640 by 350 screen.
struct Box {
  int x1, y1, x2, y2, colour;
};

// The red field, the black inside, the red backing of the panel and the
// panel itself.
constexpr std::array<Box, 4> Background = {{
    {0, 0, 639, 349, 4},
    {14, 11, 625, 337, 0},
    {252, 20, 606, 328, 4},
    {260, 27, 598, 321, 14},
}};

constexpr std::array<Box, 4> PanelEdge = {{
    {260, 27, 598, 321, 8},
    {261, 28, 597, 320, 8},
    {260, 28, 596, 320, 8},
    {262, 29, 595, 319, 7},
}};

constexpr std::array<Box, 4> Frame = {{
    {13, 10, 625, 338, 8},
    {14, 11, 624, 337, 8},
    {15, 11, 623, 337, 8},
    {16, 12, 622, 336, 7},
}};

struct Corner {
  int x, y;
};

constexpr std::array<Corner, 4> Corners = {{{1, 1}, {1, 337}, {625, 1}, {625, 337}}};

// Each ESC and bar pair switches between the attribute's two colours, so only the E shows in light
// red.
constexpr std::string_view ExitPrompt = "<\x1b|E\x1b|>xit to DOS";

constexpr int Black = 0;
constexpr int Grey = 7;
constexpr int Red = 4;
constexpr int LightRed = 12;
constexpr int PaleYellow = 55;  // the EGA colour the panel shows in

void FillBoxes(Surface& surface, const std::array<Box, 4>& boxes) {
  for (const Box& b : boxes) FillBox(surface, b.x1, b.y1, b.x2, b.y2, b.colour);
}

void OutlineBoxes(Surface& surface, const std::array<Box, 4>& boxes) {
  for (const Box& b : boxes) DrawBoxOutline(surface, b.x1, b.y1, b.x2, b.y2, b.colour);
}

// One poll; true when it brought a press of either button or the key E.
bool PollAnswered(Machine& pc) {
  int key = 0, scan = 0, left = 0, right = 0;
  PollInput(pc, 0, key, scan, left, right);
  return left != 0 || right != 0 || key == 'E' || key == 'e';
}

}  // namespace

void ExitScreen(Machine& pc, const SurfaceImage& ExitImageB, const SurfaceImage& ExitImageC,
                const SurfaceImage& ExitImageD) {
  Surface& surface = pc.surface;
  const std::array<int, 2> pageOffset = {Page0Offset, Page1Offset};

  FontStore store = EmptyFontStore();
  int titleFont = 0, textFont = 0, thirdFont = 0, error = 0;
  GetFont(store, "KELVARIN", titleFont, error, pc.disk);
  GetFont(store, "KELVARI1", textFont, error, pc.disk);
  GetFont(store, "KELVARI2", thirdFont, error, pc.disk);
  SelectRomFont14(surface);

  // Both pages black; the monitor shows page 1 while page 0 is drawn.
  SetDirectPage(surface, pageOffset[0]);
  FillBox(surface, 0, 0, 639, 349, 0);
  SetDirectPage(surface, pageOffset[1]);
  FramedBox(surface, 0, 0, 639, 349, 0, 0, 0, 0);
  ShowPage(pc, pageOffset[1]);
  SetDirectPage(surface, pageOffset[0]);

  FillBoxes(surface, Background);
  OutlineBoxes(surface, PanelEdge);
  PutImage(surface, 67, 27, ExitImageB);
  for (const Corner& corner : Corners) PutImage(surface, corner.x, corner.y, ExitImageC);
  // The frame comes after the corner images, so its lines win wherever the two overlap.
  OutlineBoxes(surface, Frame);

  for (std::size_t i = 0; i < InfoLines.size(); ++i)
    PrintText(surface, store, InfoLines[i], InfoX, InfoY[i], MakeAttribute(Grey, Grey), thirdFont);
  SelectRomFont14(surface);
  for (std::size_t i = 0; i < PanelLines.size(); ++i)
    PrintText(surface, store, PanelLines[i], PanelX, PanelY[i], MakeAttribute(Black, Red),
              textFont);

  ResetPalette(surface);
  // Entry 14 is the panel's fill in Background; changing the palette recolours the pixels already
  // drawn, and does so while the black page is still showing.
  SetPaletteEntry(surface, 14, PaleYellow);
  PutImage(surface, 71, 293, ExitImageD);
  PrintText(surface, store, ExitPrompt, 84, 296, MakeAttribute(Black, LightRed), thirdFont);
  ShowPage(pc, pageOffset[0]);

  // Whatever was pressed while the screen was built does not count.
  FlushKeyboard(pc);
  // The answers of these fifteen polls are dropped, so an E or a button press that one of them
  // picks up does not end the screen.
  for (int i = 0; i < 15; ++i) PollAnswered(pc);
  while (!PollAnswered(pc)) continue;

  // Drawing still goes to page 0, so this blacks the visible page and the copy then takes the
  // black to page 1.
  FillBox(surface, 0, 0, 639, 349, 0);
  CopyPage(surface, 0, 1);
}

}  // namespace kelvarin
