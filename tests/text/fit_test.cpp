// Every fixed text of the game's screens, drawn with the built fonts, must
// stay inside the box or panel it is drawn in, three pixels inside a
// panel's edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/surface.h"
#include "screens/FINALS_text.h"
#include "screens/directions_text.h"
#include "screens/maker_text.h"
#include "text/GETFONT.h"
#include "text/PRINTFNT.h"

namespace kelvarin {
namespace {

enum class Font { Title, Text, Third };

struct GameFonts {
  FontStore store = EmptyFontStore();
  int title = 0;
  int text = 0;
  int third = 0;
  int errors = 0;

  int Number(Font font) const {
    return font == Font::Title ? title : font == Font::Text ? text : third;
  }
};

// The three fonts as start-up loads them, from the game folder.
const GameFonts& BuiltFonts() {
  static const GameFonts fonts = [] {
    GameFonts f;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(KELVARIN_GAME_DIR);
    int error = 0;
    GetFont(f.store, "KELVARIN", f.title, error);
    f.errors += error != 0;
    GetFont(f.store, "KELVARI1", f.text, error);
    f.errors += error != 0;
    GetFont(f.store, "KELVARI2", f.third, error);
    f.errors += error != 0;
    std::filesystem::current_path(previous);
    return f;
  }();
  return fonts;
}

struct Box {
  int x1, y1, x2, y2;
};

// Regions of the screen the texts are drawn in.
constexpr Box Board = {66, 25, 611, 310};
constexpr Box KeyBar = {66, 329, 611, 345};
constexpr Box SmallPanel = {208, 112, 455, 167};  // pause, level end: rows 9..12, columns 27..57
constexpr Box QuitPanel = {208, 112, 455, 181};   // rows 9..13
constexpr Box TallPanel = {208, 112, 455, 195};   // level start, top ten: rows 9..14
constexpr Box PlayAgainPanel = {208, 112, 447, 181};  // rows 9..13, columns 27..56
constexpr Box MenuPanel = {160, 70, 503, 223};
constexpr Box TitlePanel = {183, 28, 435, 296};

const std::string Esc = "\x1b|";

std::string HotKey(char letter, const std::string& rest) { return "<" + Esc + letter + Esc + rest; }

struct FixedText {
  const char* where;
  std::string text;
  int x, y;
  Font font;
  int scale;
  int underline;
  int shadow;  // the shadow's offset right and down, 0 for none
  Box box;
};
// Names the case in the test list.
void PrintTo(const FixedText& c, std::ostream* out) { *out << c.where; }

// The widest values a number can plausibly show: scores of seven digits,
// levels and loops of two.
const std::vector<FixedText> FixedTexts = {
    // play screen
    {"Banner",
     "K E L V A R I N   -   G A V R U N E   S O F T W A R E",
     130,
     3,
     Font::Title,
     1,
     0,
     2,
     {66, 0, 611, 22}},
    {"KeyCaptions",
     HotKey('D', ">irections       ") + HotKey('P', ">ause       ") +
         HotKey('O', ">ptions       ") + HotKey('Q', ">uit"),
     125, 328, Font::Text, 1, 0, 1, KeyBar},
    {"ClockLabel", "Clock", 10, 243, Font::Text, 1, 0, 1, {0, 243, 63, 261}},
    {"LoopsLabel", "Loops", 10, 282, Font::Text, 1, 0, 1, {0, 282, 63, 299}},
    {"ClockNumber", " 40", 16, 261, Font::Text, 1, 0, 0, {13, 263, 48, 277}},
    {"LoopsNumber", " 99", 16, 299, Font::Text, 1, 0, 0, {13, 301, 48, 315}},
    {"Level", "LEVEL: 99", 290, 311, Font::Text, 1, 0, 0, {286, 315, 385, 325}},
    {"ScoreLabel", "SCORE:", 432, 311, Font::Text, 1, 0, 0, {407, 315, 493, 325}},
    {"ScoreNumber", " 9999999", 500, 311, Font::Text, 1, 0, 0, {494, 315, 608, 325}},
    {"ScoreNeeded", "Score Needed: 99999", 70, 311, Font::Text, 1, 0, 0, {66, 315, 263, 325}},
    {"BonusRoundStatus", " * BONUS ROUND *", 70, 311, Font::Text, 1, 0, 0, {66, 315, 263, 325}},
    // level start
    {"SinkFirstLine", " YOU MUST END WATER", 230, 130, Font::Text, 1, 0, 0, TallPanel},
    {"SinkSecondLine", " INTO THE SINK !", 230, 155, Font::Text, 1, 0, 0, TallPanel},
    {"ClickToBegin", "CLICK MOUSE TO BEGIN", 242, 131, Font::Title, 1, 0, 0, TallPanel},
    {"StartLevel", "        LEVEL:  99", 239, 155, Font::Title, 1, 0, 1, TallPanel},
    {"StartBonusRound", "      BONUS ROUND", 239, 155, Font::Title, 1, 0, 1, TallPanel},
    // pause and quit
    {"Paused", "GAME PAUSED. . .", 260, 120, Font::Text, 1, 0, 0, SmallPanel},
    {"ClickToContinue", "Click to Continue", 250, 138, Font::Text, 1, 0, 0, SmallPanel},
    {"QuitQuestion", "QUIT KELVARIN GAME ?", 230, 125, Font::Text, 1, 0, 1, QuitPanel},
    {"QuitAnswers", "           (Y/N)", 236, 145, Font::Text, 1, 0, 1, QuitPanel},
    // level end
    {"LevelOver", "LEVEL:  99  OVER", 252, 130, Font::Title, 1, 0, 1, SmallPanel},
    {"BonusRoundOver", " BONUS ROUND OVER", 246, 130, Font::Title, 1, 0, 1, SmallPanel},
    {"LoopsMade", "BONUS:" + Esc + " 99" + Esc + " LOOPS MADE", 233, 122, Font::Title, 1, 0, 1,
     SmallPanel},
    {"AddingBonus", "ADDING" + Esc + " 5000" + Esc + " TO SCORE", 233, 140, Font::Title, 1, 0, 1,
     SmallPanel},
    {"RemovingPipes", "REMOVING EMPTY PIPES", 236, 130, Font::Title, 1, 0, 1, SmallPanel},
    {"MissedSink", "DID NOT END INTO SINK", 229, 130, Font::Text, 1, 0, 1, SmallPanel},
    {"BonusRoundMade", "* BONUS ROUND MADE *", 227, 130, Font::Text, 1, 0, 1, SmallPanel},
    {"PlayAgain", "PLAY ANOTHER GAME ?", 230, 125, Font::Text, 1, 0, 1, PlayAgainPanel},
    {"PlayAgainAnswers", "          (Y/N)", 236, 148, Font::Text, 1, 0, 1, PlayAgainPanel},
    // top ten: the initials field is erased as (385,171)-(420,189) and shows
    // at most two characters and the cursor
    {"TopTenScore", "YOUR SCORE OF 9999999", 229, 125, Font::Text, 1, 0, 0, TallPanel},
    {"TopTenPlace", "IS IN THE TOP TEN !", 229, 143, Font::Text, 1, 0, 0, TallPanel},
    {"EnterInitials", "ENTER INITIALS:", 229, 171, Font::Text, 1, 0, 0, {208, 112, 384, 195}},
    {"InitialsWide", "WW_", 385, 171, Font::Title, 1, 0, 0, {385, 171, 420, 189}},
    {"InitialsAt", "@@-", 385, 171, Font::Title, 1, 0, 0, {385, 171, 420, 189}},
    {"InitialsLower", "mw_", 385, 171, Font::Title, 1, 0, 0, {385, 171, 420, 189}},
    // score board
    {"ScoreboardTitle", "Kelvarin Scoreboard", 150, 40, Font::Text, 2, 1, 2, {66, 25, 611, 89}},
    {"NameHead", "Name", 130, 90, Font::Text, 1, 1, 0, {128, 90, 217, 105}},
    {"ScoreHead", "Score", 220, 90, Font::Text, 1, 1, 0, {218, 90, 315, 105}},
    {"LevelHead", "Level", 318, 90, Font::Text, 1, 1, 0, {316, 90, 422, 105}},
    {"DateHead", "Date", 425, 90, Font::Text, 1, 1, 0, {423, 90, 611, 105}},
    {"RecordName", "WWW", 130, 260, Font::Text, 1, 0, 0, {130, 260, 217, 275}},
    {"RecordScore", " 9999999", 220, 260, Font::Text, 1, 0, 0, {220, 260, 315, 275}},
    {"RecordLevel", " 99", 318, 260, Font::Text, 1, 0, 0, {318, 260, 422, 275}},
    {"RecordDate", "12-31-2099", 425, 260, Font::Text, 1, 0, 0, {425, 260, 611, 275}},
    {"DefaultDate", "--/--/---", 425, 116, Font::Text, 1, 0, 0, {425, 116, 611, 131}},
    // options menu and maker page
    {"MenuTitle", "Kelvarin Options Menu", 230, 43, Font::Title, 1, 0, 1, {66, 25, 611, 67}},
    {"ToggleSound", HotKey('T', ">oggle Sound  On/Off"), 230, 95, Font::Text, 1, 0, 1, MenuPanel},
    {"MakerItem", HotKey('G', ">avrune Software Games"), 230, 125, Font::Text, 1, 0, 1, MenuPanel},
    {"HighScores", HotKey('H', ">igh Scores"), 230, 155, Font::Text, 1, 0, 1, MenuPanel},
    {"BossKey", HotKey('B', ">oss Key"), 230, 185, Font::Text, 1, 0, 1, MenuPanel},
    {"ReturnToGame",
     HotKey('R', ">eturn to Game"),
     243,
     262,
     Font::Title,
     1,
     0,
     1,
     {66, 240, 611, 310}},
    {"SoundOff", "SOUND IS OFF", 266, 135, Font::Text, 1, 0, 1, MenuPanel},
    {"SoundOn", "SOUND IS ON", 266, 135, Font::Text, 1, 0, 1, MenuPanel},
    {"MakerHeading",
     " G A V R U N E    S O F T W A R E    G A M E S ",
     152,
     30,
     Font::Text,
     1,
     1,
     0,
     {66, 25, 611, 59}},
    {"MakerName", "Gavrune Software", 87, 60, Font::Text, 1, 0, 0, {66, 60, 611, 75}},
    // exit screen: the prompt over its picture (71,293)-(200,317)
    {"ExitPrompt", HotKey('E', ">xit to DOS"), 84, 296, Font::Third, 1, 0, 0, {71, 293, 200, 317}},
    // title
    {"Presents", "PRESENTS", 218, 87, Font::Text, 2, 0, 1, TitlePanel},
    {"TitleName", "KELVARIN", 224, 150, Font::Title, 2, 0, 1, TitlePanel},
    {"Version", "   v2.2", 236, 210, Font::Title, 2, 0, 1, TitlePanel},
};

using Point = std::pair<int, int>;

// The painted pixels of one text and its shadow, both drawn in colour 15 on
// a blank surface.
std::vector<Point> InkOf(const FixedText& t) {
  Surface surface;
  const GameFonts& fonts = BuiltFonts();
  const int font = fonts.Number(t.font);
  PrintText(surface, fonts.store, t.text, t.x, t.y, 255, font, t.scale, t.underline);
  if (t.shadow != 0)
    PrintText(surface, fonts.store, t.text, t.x + t.shadow, t.y + t.shadow, 255, font, t.scale,
              t.underline);
  std::vector<Point> ink;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      if (surface.pages[0][static_cast<std::size_t>(y * ScreenWidth + x)] != 0)
        ink.emplace_back(x, y);
  return ink;
}

bool Inside(const Box& b, const Point& p) {
  return p.first >= b.x1 && p.first <= b.x2 && p.second >= b.y1 && p.second <= b.y2;
}

std::string Describe(const Box& b) {
  return "(" + std::to_string(b.x1) + "," + std::to_string(b.y1) + ")-(" + std::to_string(b.x2) +
         "," + std::to_string(b.y2) + ")";
}

Box Bounds(const std::vector<Point>& ink) {
  Box b = {ScreenWidth, ScreenHeight, -1, -1};
  for (auto [x, y] : ink)
    b = {std::min(b.x1, x), std::min(b.y1, y), std::max(b.x2, x), std::max(b.y2, y)};
  return b;
}

// The columns of the board, the key bar, the dialogs, the menu, the title
// and exit panels and the status boxes: in them a text's ink keeps three
// pixels inside the edge. Fields and the score board's columns end at
// their edge.
constexpr int Margin = 3;
constexpr std::pair<int, int> PanelColumns[] = {{66, 611},  {208, 455}, {208, 447},
                                                {160, 503}, {183, 435}, {263, 594},
                                                {286, 385}, {66, 263},  {13, 48}};

Box WithinMargins(const Box& b) {
  for (auto [x1, x2] : PanelColumns)
    if (b.x1 == x1 && b.x2 == x2) return {x1 + Margin, b.y1, x2 - Margin, b.y2};
  return b;
}

void ExpectInside(const FixedText& t, const std::vector<Box>& pictures = {}) {
  const std::vector<Point> ink = InkOf(t);
  EXPECT_FALSE(ink.empty()) << "\"" << t.text << "\" paints nothing";
  const Box box = WithinMargins(t.box);
  const bool inside =
      std::all_of(ink.begin(), ink.end(), [&](const Point& p) { return Inside(box, p); });
  EXPECT_TRUE(inside) << "\"" << t.text << "\" paints " << Describe(Bounds(ink)) << ", outside "
                      << Describe(box);
  for (const Box& picture : pictures)
    EXPECT_TRUE(
        std::none_of(ink.begin(), ink.end(), [&](const Point& p) { return Inside(picture, p); }))
        << "\"" << t.text << "\" paints over the picture at " << Describe(picture);
}

TEST(BuiltFontsTest, LoadAsFontsTwoThreeAndFour) {
  const GameFonts& fonts = BuiltFonts();
  EXPECT_EQ(fonts.errors, 0);
  EXPECT_EQ(fonts.title, 2);
  EXPECT_EQ(fonts.text, 3);
  EXPECT_EQ(fonts.third, 4);
}

class FitTest : public ::testing::TestWithParam<FixedText> {};

TEST_P(FitTest, TextStaysInsideItsBox) { ExpectInside(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Screens, FitTest, ::testing::ValuesIn(FixedTexts),
                         [](const ::testing::TestParamInfo<FixedText>& c) {
                           return std::string(c.param.where);
                         });

// ---- the directions pages ------------------------------------------------------

// One page: its title, its lines, the prompt in the key bar, and the
// pictures it shows, which no text may touch.
struct DirectionsPage {
  const char* name;
  PageTitle title;
  std::vector<std::span<const PageLine>> lines;
  std::vector<Box> pictures;
};
// Names the case in the test list.
void PrintTo(const DirectionsPage& c, std::ostream* out) { *out << c.name; }

constexpr Box Cell(int x, int y) { return {x, y, x + 38, y + 25}; }

const std::vector<DirectionsPage> DirectionsPages = {
    {"Page1", DirectionsTitle, {Page1Lines}, {}},
    {"Page2", DirectionsTitle, {Page2Lines}, {}},
    {"Page3a",
     DirectionsTitle,
     {Page3UpperLines, Page3aLines},
     {Cell(105, 129),
      Cell(183, 129),
      Cell(261, 129),
      Cell(339, 129),
      Cell(417, 129),
      {495, 129, 572, 154}}},
    {"Page3b",
     DirectionsTitle,
     {Page3UpperLines, Page3bLines},
     {Cell(105, 129),
      Cell(183, 129),
      Cell(261, 129),
      Cell(339, 129),
      Cell(417, 129),
      {495, 129, 572, 154},
      Cell(105, 215),
      Cell(105, 267)}},
    {"Page4", ScoringTitle, {Page4Lines}, {}},
    {"Page5", ScoringTitle, {Page5Lines}, {}},
    {"Page6", KeysTitle, {Page6Lines}, {}},
};

// A line of a page keeps to its own rows of the board.
Box LineBox(int y) {
  return {Board.x1, std::max(Board.y1, y), Board.x2, std::min(Board.y2, y + 15)};
}

class DirectionsFitTest : public ::testing::TestWithParam<DirectionsPage> {};

TEST_P(DirectionsFitTest, LinesStayOnTheBoardClearOfThePictures) {
  const DirectionsPage& page = GetParam();
  std::vector<FixedText> texts = {{"Title", std::string(page.title.text), page.title.x, PageTitleY,
                                   Font::Text, 1, 1, 0, LineBox(PageTitleY)}};
  for (std::span<const PageLine> lines : page.lines)
    for (const PageLine& line : lines)
      texts.push_back({"Line", std::string(line.text), line.x, line.y, Font::Text, 1,
                       line.underline ? 1 : 0, 0, LineBox(line.y)});
  for (const FixedText& t : texts) ExpectInside(t, page.pictures);
}

INSTANTIATE_TEST_SUITE_P(Directions, DirectionsFitTest, ::testing::ValuesIn(DirectionsPages),
                         [](const ::testing::TestParamInfo<DirectionsPage>& c) {
                           return std::string(c.param.name);
                         });

// The maker page's lines keep to their rows of the board; the exit screen's
// grey lines stay in the black field under its picture, clear of the
// picture and the prompt, and its panel lines inside the panel's edge.
TEST(WordsFitTest, MakerPageAndExitScreenLines) {
  for (std::size_t i = 0; i < MakerLines.size(); ++i)
    ExpectInside({"Maker", std::string(MakerLines[i]), MakerX, MakerY[i], Font::Text, 1, 0, 0,
                  LineBox(MakerY[i])});
  for (std::size_t i = 0; i < InfoLines.size(); ++i)
    ExpectInside({"Info",
                  std::string(InfoLines[i]),
                  InfoX,
                  InfoY[i],
                  Font::Third,
                  1,
                  0,
                  0,
                  {14, 169, 251, 292}});
  for (std::size_t i = 0; i < PanelLines.size(); ++i)
    ExpectInside({"Panel",
                  std::string(PanelLines[i]),
                  PanelX,
                  PanelY[i],
                  Font::Text,
                  1,
                  0,
                  0,
                  {263, 30, 594, 318}});
}

TEST(DirectionsPromptFitTest, PromptsStayInTheKeyBar) {
  ExpectInside({"Continue", std::string(ContinuePrompt), ContinuePromptX, PromptY, Font::Text, 1, 0,
                1, KeyBar});
  ExpectInside(
      {"Return", std::string(ReturnPrompt), ReturnPromptX, PromptY, Font::Text, 1, 0, 1, KeyBar});
}

}  // namespace
}  // namespace kelvarin
