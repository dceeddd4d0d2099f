// The game's texts that the fonts are solved for, as src/screens/ has them
// (directions_text.h, maker_text.h, FINALS_text.h). Written by `make
// font-texts` (tools/fonts/copy_texts.cpp); a test holds it to them. The font
// tool reads its texts here, so an edit of the game's texts renders the
// fonts again only once this file is written anew.
#pragma once

#include <array>
#include <string_view>

namespace kelvarin {

// clang-format off
struct PageLine {
  // The row comes before the column, the reverse of a drawing call's usual x, y. Entries are
  // filled by position and both are int, so a swapped pair such as {91, 60} still compiles and
  // only misplaces the line.
  int y;
  int x;
  // Views a string literal, which lasts as long as the program, so copies of an entry own nothing
  // and need no care. Blanks at either end belong to the text: a leading one moves the first ink
  // right of x by the blank's advance.
  std::string_view text;
  // Set for the headings inside the pages; it matters to widths too, as WordOf measures a whole
  // text together with its underline.
  bool underline;
};
// Holds no row because the titles share PageTitleY, and it starts with x where PageLine starts
// with y.
struct PageTitle {
  int x;
  std::string_view text;
};

inline constexpr int PageTitleY = 30;
// Letters set apart by blanks are each a word of their own in the sense of WordOf, so a rule on
// this title must count K, E, L and so on singly. The ink starts one blank's advance right of 152.
inline constexpr PageTitle DirectionsTitle = {152, " K E L V A R I N   D I R E C T I O N S"};
inline constexpr PageTitle ScoringTitle = {192, "   K E L V A R I N   S C O R I N G  "};
// Starts at the same x as DirectionsTitle but with three leading blanks instead of one, so its
// first letter lies two blank advances further right.
inline constexpr PageTitle KeysTitle = {152, "   K E L V A R I N   K E Y S  &  O P T I O N S  "};
// This prompt and ReturnPrompt both have 42 characters yet start 10 pixels apart: the x values go
// with the width of the glyphs, not with the count of characters, and an edit of either text calls
// for a new look at its x.
inline constexpr std::string_view ContinuePrompt = "Press AnyKey  or  Click Button to Continue";
inline constexpr int ContinuePromptX = 150;
inline constexpr std::string_view ReturnPrompt = "AnyKey  or  Click Button to Return to Game";
inline constexpr int ReturnPromptX = 140;
inline constexpr int PromptY = 328;
// Rows of a paragraph are 15 pixels apart and a new paragraph starts after 20, as from 90 to 110.
// The array takes its length from its entries, so a row can be added without changing a count.
inline constexpr PageLine Page1Lines[] = {
    {60, 91, "The objective of Kelvarin is to try to keep the water", false},
    {75, 91, "flowing as long as possible by placing down pipe links", false},
    {90, 91, "to direct its flow.", false},
    {110, 91, "On the left side of the screen, you will see 4 different", false},
    {125, 91, "shaped pipes.  The mouse cursor will be on top of the ", false},
    {140, 91, "bottom pipe.  Clicking the mouse button will make the", false},
    {155, 91, "pipe disappear and the mouse cursor will then appear on", false},
    {170, 91, "the game board.  Clicking the mouse button again will", false},
    {185, 91, "place that pipe onto the game board.", false},
    {205, 91, "When the game begins, there is a clock located on the left", false},
    {220, 91, "side of the screen.  At the first level, you will have 40 ", false},
    {235, 91, "seconds to place pipes before the water starts to begin", false},
    {250, 91, "flowing from the Water Well which is light blue.  Once the", false},
    {265, 91, "water has begun to flow, you can still keep placing down", false},
    {280, 91, "pipes to keep it from reaching a dead end.", false},
};
// A heading stands 30 pixels below the text before it and 20 above its own. The last row starts at
// 90, not 91, so the x of one row can't be assumed for the whole page.
inline constexpr PageLine Page2Lines[] = {
    {60, 91, "Placing Pipes", true},
    {80, 91, "You may place a pipe anywhere on the game board where", false},
    {95, 91, "there is an empty space.  You can also place a pipe on", false},
    {110, 91, "top of a previously placed empty pipe, however there will ", false},
    {125, 91, "be a time delay of 3 to 4 seconds.  This can be really fatal", false},
    {140, 91, "when trying to keep just ahead of the water flow.", false},
    {170, 91, "Levels", true},
    {190, 91, "As you move to higher levels, the initial clock timer will", false},
    {205, 91, "have less and less time before the water starts to flow from", false},
    {220, 91, "the well.  On some levels there are blank brick walls which", false},
    {235, 91, "will prevent you from placing pipes there.  They can either", false},
    {250, 91, "be stationary or will shift around with each pipe placed.", false},
    {280, 90, "Strategy is essential in Kelvarin to reach the higher levels.", false},
};
// The last two rows are a table whose columns are held by blanks alone. Link sits under Pipe
// because both follow three blanks, but Well sits under Water only as far as the letters of Link
// add up to the same width as those of Pipe.
inline constexpr PageLine Page3UpperLines[] = {
    {56, 91, "There are many different types of pipes and objects which", false},
    {71, 91, "you can use to help you keep the water flowing.", false},
    {95, 91, "   Pipe     Water      Hole   Direction   Bonus       Tub", false},
    {108, 91, "   Link     Well                      Pipe      Pipe ", false},
};
// Shares its first two rows, 170 and 185, with Page3bLines, so the two sets can't be on the screen
// together. The hanging indents are runs of blanks that must match a label's width: changing a
// label, or the advance of a letter in it, shifts the first row against those below.
inline constexpr PageLine Page3aLines[] = {
    {170, 91, "WATER WELL:  It is from here the water will begin to flow", false},
    {185, 91, "                     once the clock timer runs out.", false},
    {205, 91, "           HOLE:  There are sometimes two holes placed on", false},
    {220, 91, "                      the game board.  If you can get the water to", false},
    {235, 91, "                      flow into it, then the water will emerge", false},
    {250, 91, "                      in the same direction from the other hole.", false},
    {270, 91, "DIRECTIONAL:  The water must flow in the direction of the", false},
    {285, 91, "PIPES              the arrows or else it will stop.", false},
};
// The last four rows open with equal runs of blanks and so line up at any advance; the second row
// has to match the width of "BONUS PIPES:" with "and TUBS" and its blanks.
inline constexpr PageLine Page3bLines[] = {
    {170, 91, "BONUS PIPES:  Bonus Pipes & Tubs give you extra points if", false},
    {185, 91, "and TUBS        you can get the water to flow through them.", false},
    {212, 91, "             These cross pipes allow you to loop the water", false},
    {227, 91, "             through itself for extra bonus points.", false},
    {260, 91, "             If you see a Sink on the game board, you MUST", false},
    {275, 91, "             end the water flow there, or the game will be over.", false},
};
// Reaches down to 290, the lowest row of the page tables, which leaves 38 pixels to the prompt at
// 328.
inline constexpr PageLine Page4Lines[] = {
    {60, 91, "At the start of each level, the points needed to progress", false},
    {75, 91, "to the next level is shown below the game board. The longer", false},
    {90, 91, "water flows through the pipes, the more points are scored.", false},
    {110, 91, "When the water reaches a dead end (no pipe), then the level", false},
    {125, 91, "will be over. Pipes that were not used, will be eliminated", false},
    {140, 91, "from the game board.  Each unused pipe will cost you 20 ", false},
    {155, 91, "points off your total score. If your total score is equal to", false},
    {170, 91, "or higher then the points needed to continue, then you will", false},
    {185, 91, "be allowed to proceed to the next level.", false},
    {215, 91, "The higher the level, the more points will be needed", false},
    {230, 91, "to keep advancing to higher levels.   (10 points per level)", false},
    {260, 91, "Every 8000 points will give you a Bonus Round.  You ", false},
    {275, 91, "cannot lose any points during the Bonus Round.  Unused", false},
    {290, 91, "pipes are not deducted from your score.", false},
};
// Number and blanks before "Points" always make five characters: 50 with three blanks, 400 with
// two, 1500 with one. In pixels the column holds when digits are as wide as blanks; the rows of 50
// and 1500, for instance, agree when a 1 and a 0 together take the room of two blanks.
inline constexpr PageLine Page5Lines[] = {
    {60, 91, "     50   Points :  Looping Water through itself", false},
    {75, 91, "     400  Points :  4 to 7 Loops made", false},
    {90, 91, "     800  Points :  8 to 11 Loops made", false},
    {105, 91, "     1500 Points :  12 to 15 Loops made", false},
    {120, 91, "     3000 Points :  16 to 19 Loops made", false},
    {135, 91, "     5000 Points :  20 or more Loops", false},
    {150, 91, "     75   Points :  Using the Hole", false},
    {165, 91, "     50   Points :  Using the Directional Pipes", false},
    {190, 91, "     Bonus Round given every 8000 points scored.", false},
    {230, 91, "The game is over when you do not reach the score needed", false},
    {245, 91, "to advance to the next level.  The program will then see", false},
    {260, 91, "if you qualify for the Top Ten High Scores.  If you do,", false},
    {275, 91, "then you will be asked to enter your initials.", false},
};
// The four option rows start with equal runs of blanks, so their brackets line up whatever the
// blank's advance. The underlined heading starts 7 pixels left of the other rows.
inline constexpr PageLine Page6Lines[] = {
    {60, 91, "All the key definitions are shown at the bottom of the game", false},
    {75, 91, "board at all times.  The <O>ption key brings up a special", false},
    {90, 91, "Option Menu with:", false},
    {105, 91, "                           <T>oggle Sound  (On/Off)", false},
    {120, 91, "                           <H>igh Scores  Kelvarin Score Board", false},
    {135, 91, "                           <G>avrune Software Information", false},
    {150, 91, "                           <B>oss Key   (For Office Players)", false},
    {167, 84, "Water Speed Key", true},
    {185, 91, "Using the <SpaceBar>, will speed the flow of water through", false},
    {200, 91, "the pipes, so you won't have to wait for it to finish", false},
    {215, 91, "flowing once you've placed down all the pipes you wanted.", false},
    {265, 91, "Each advancing level will add unexpected elements to the", false},
    {280, 91, "game play.   How high can you get ?", false},
};

inline constexpr int MakerX = 87;
// Paired with MakerLines by index: the line at index 3 belongs to row 105. Both arrays must keep
// the same length and order.
inline constexpr std::array<int, 7> MakerY = {60, 75, 90, 105, 120, 135, 150};
inline constexpr std::string_view MakerName = "Gavrune Software";
// The length is written out, so an eighth line fails to compile, while a removed one leaves an
// empty view at the end. The first line opens with blanks and lacks a subject, which MakerName
// supplies; the room before "makes" follows the blank's advance. The pairs of \033 and a bar take
// no room when measured but do count in size().
inline constexpr std::array<std::string_view, 7> MakerLines = {
    "                        makes games for people who think fast.",
    "Kelvarin is our own: a board, a clock, a stream of pipe and",
    "the water that never waits.  Lay it well and watch it run.",
    "Every level was played many times in our office, and the",
    "boss key was tested there too.  Share Kelvarin with a friend",
    "and look for more \033|Gavrune Software\033| games where you found this.",
    "Thank you for playing, and may your water never stop!",
};

inline constexpr int InfoX = 63;
inline constexpr std::array<int, 3> InfoY = {177, 189, 201};
// Goes index by index with InfoY, whose rows are 12 pixels apart, closer than the 15 of the pages.
inline constexpr std::array<std::string_view, 3> InfoLines = {
    "KELVARIN  v2.2",
    "by Gavrune Software",
    "Keep the water flowing!",
};
inline constexpr int PanelX = 280;
inline constexpr std::array<int, 7> PanelY = {37, 50, 63, 76, 89, 102, 115};
// Goes index by index with PanelY, at 13 pixels a row. The escape pairs count as characters but
// not as width, so a line's length says little about how far right of PanelX it reaches.
inline constexpr std::array<std::string_view, 7> PanelLines = {
    "Thank you for playing \033|KELVARIN\033|  v2.2",
    "\033|Gavrune Software\033| makes small games",
    "for people who think fast and play",
    "a little longer than they meant to.",
    "If Kelvarin kept your water flowing,",
    "share it with a friend and look for",
    "more \033|Gavrune Software\033| games!",
};
// clang-format on

}  // namespace kelvarin
