/*
 * Shows directions pages 1 and 2, draws the upper half of page 3, and supplies the drawing and
 * page-turn steps that the later pages share. MOREDIR repeats one cycle of clear, title, lines and
 * wait, but stops after drawing page 3 so that its caller can add to it. The shared steps keep no
 * state: machine, grid and font store are passed in each time.
 */
#include "screens/MOREDIR.h"

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "platform/speaker.h"
#include "platform/surface.h"
#include "text/PRINTFNT.h"

namespace kelvarin {

namespace {

constexpr int Blue = 1;
// Times 17 puts one colour in both halves of the attribute: 15 * 17 = 255 = 15 + 15 * 16.
constexpr int BodyColour = 15 * 17;   // white
constexpr int TitleColour = 14 * 17;  // yellow

// The scan code is tested too, so a key that gives no character code still counts.
bool KeyOrPress(Machine& pc) {
  int key = 0, scan = 0, left = 0, right = 0;
  PollInput(pc, 1, key, scan, left, right);
  return key != 0 || scan != 0 || left != 0 || right != 0;
}

}  // namespace

void ClearPage(Machine& pc, const std::array<int, 18>& ColX, const std::array<int, 16>& RowY) {
  FillBox(pc.surface, ColX[1], RowY[1], ColX[15] - 1, RowY[12] - 1, Blue);
}

void ClearLowerPage(Machine& pc, const std::array<int, 18>& ColX, const std::array<int, 16>& RowY) {
  FillBox(pc.surface, ColX[1], RowY[6], ColX[15] - 1, RowY[12] - 1, Blue);
}

void DrawPageTitle(Machine& pc, const FontStore& store, int textFont, const PageTitle& title) {
  PrintText(pc.surface, store, title.text, title.x, PageTitleY, TitleColour, textFont, 1, 1);
}

void DrawPageLines(Machine& pc, const FontStore& store, int textFont,
                   std::span<const PageLine> lines) {
  for (const PageLine& line : lines)
    PrintText(pc.surface, store, line.text, line.x, line.y, BodyColour, textFont, 1,
              line.underline ? 1 : 0);
}

void DrawPagePrompt(Machine& pc, const FontStore& store, int textFont, std::string_view prompt,
                    int x) {
  FramedBox(pc.surface, 66, 329, 611, 345, 0, 4, 1, 1);
  // The shadow goes first, one pixel right and down, so the white text lies over it.
  PrintText(pc.surface, store, prompt, x + 1, PromptY + 1, 0, textFont);
  PrintText(pc.surface, store, prompt, x, PromptY, BodyColour, textFont);
}

void PageTurn(Machine& pc, int soundOff) {
  for (int i = 0; i < 10; ++i) KeyOrPress(pc);
  if (soundOff == 0) Tone(pc, 300, 0.2);
  while (!KeyOrPress(pc)) {
  }
}

void MOREDIR(Machine& pc, int soundOff, const std::array<int, 18>& ColX,
             const std::array<int, 16>& RowY) {
  // The font numbers GetFont fills in go with this store, so store and textFont must be passed on
  // together.
  FontStore store = EmptyFontStore();
  int fonts[3] = {0, 0, 0};
  const char* const names[3] = {"KELVARIN", "KELVARI1", "KELVARI2"};
  for (int i = 0; i < 3; ++i) {
    int error = 0;
    GetFont(store, names[i], fonts[i], error, pc.disk);
  }
  const int textFont = fonts[1];

  ClearPage(pc, ColX, RowY);
  // Drawn once for all the pages here, since the page turns below clear only the board area.
  DrawPagePrompt(pc, store, textFont, ContinuePrompt, ContinuePromptX);
  DrawPageTitle(pc, store, textFont, DirectionsTitle);
  DrawPageLines(pc, store, textFont, Page1Lines);
  PageTurn(pc, soundOff);

  ClearPage(pc, ColX, RowY);
  DrawPageTitle(pc, store, textFont, DirectionsTitle);
  DrawPageLines(pc, store, textFont, Page2Lines);
  PageTurn(pc, soundOff);

  ClearPage(pc, ColX, RowY);
  DrawPageTitle(pc, store, textFont, DirectionsTitle);
  DrawPageLines(pc, store, textFont, Page3UpperLines);
}

}  // namespace kelvarin
