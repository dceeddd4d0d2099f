// MOREDIR: the first directions pages (1, 2 and the upper half of 3), and
// the page steps that the directions share.
#pragma once

#include <array>
#include <span>

#include "screens/directions_text.h"
#include "text/GETFONT.h"

namespace kelvarin {

struct Machine;

// Draws pages 1 and 2 with their page turns and the upper half of page 3,
// then returns without waiting. It fills a font store of its own at each
// call and frees it on return.
void MOREDIR(Machine& pc, int soundOff, const std::array<int, 18>& ColX,
             const std::array<int, 16>& RowY);

// The board area in blue, from the top row, or from row 6 down.
void ClearPage(Machine& pc, const std::array<int, 18>& ColX, const std::array<int, 16>& RowY);
void ClearLowerPage(Machine& pc, const std::array<int, 18>& ColX, const std::array<int, 16>& RowY);
void DrawPageTitle(Machine& pc, const FontStore& store, int textFont, const PageTitle& title);
void DrawPageLines(Machine& pc, const FontStore& store, int textFont,
                   std::span<const PageLine> lines);
// The key bar turned plain red with the prompt over a black shadow.
void DrawPagePrompt(Machine& pc, const FontStore& store, int textFont, std::string_view prompt,
                    int x);
// Ten polls discarded, the 300 Hz tone when the sound is on, then a wait for
// any key or a press of either button.
void PageTurn(Machine& pc, int soundOff);

}  // namespace kelvarin
