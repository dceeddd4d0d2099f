#include "scores/top_ten.h"

#include <algorithm>
#include <vector>

#include "game/game.h"
#include "game/input_waits.h"
#include "game/play_screen.h"
#include "platform/strings.h"
#include "scores/score_file.h"

namespace kelvarin {

namespace {

constexpr int Backspace = 8, BackspaceScan = 14;
constexpr int Enter = 13, EnterScan = 28;
// The characters accepted as initials: digits, ":;<=>?@", letters of both
// cases and "[\]^_`".
constexpr int FirstInitial = 48, LastInitial = 122;
constexpr std::size_t InitialsLength = 3;

// The initials field of the top-ten dialog.
constexpr int FieldX = 385, FieldY = 171, FieldRight = 420, FieldBottom = 189;

// One column of the score board: its head and where its texts stand.
struct ScoreboardColumn {
  const char* head;
  int x;
  std::string ScoreRecord::*text;
};

constexpr std::array<ScoreboardColumn, 4> ScoreboardColumns = {{
    {"Name", 130, &ScoreRecord::name},
    {"Score", 220, &ScoreRecord::score},
    {"Level", 318, &ScoreRecord::level},
    {"Date", 425, &ScoreRecord::date},
}};

void DrawInitials(Game& game, const std::string& text) {
  FillBox(game.pc.surface, FieldX, FieldY, FieldRight, FieldBottom, 15);
  DrawText(game, text, FieldX, FieldY, Colour(0), game.TitleFont);
}

// The dialog that announces a score in the top ten and takes the initials.
void AnnounceTopTenScore(Game& game) {
  Surface& screen = game.pc.surface;
  CopyPage(screen, 0, 1);
  FramedCellBox(screen, 10, 25, 15, 55, 0, 0, 2, 2);
  FramedCellBox(screen, 9, 27, 14, 57, 12, 15, 2, 2);
  if (game.state.soundOff == 0) {
    for (int frequency = 100; frequency <= 500; frequency += 25) {
      Tone(game.pc, frequency, 0.1);
      WaitTicks(game.pc, 1);
    }
  }
  DrawText(game, "YOUR SCORE OF" + NumberText(game.state.score), 229, 125, Colour(0),
           game.TextFont);
  DrawText(game, "IS IN THE TOP TEN !", 229, 143, Colour(0), game.TextFont);
  WaitSeconds(game.pc, 2);
  DrawText(game, "ENTER INITIALS:", 229, 171, Colour(0), game.TextFont);
  InsertScore(game, EnterInitials(game));
  CopyPage(screen, 1, 0);
}

}  // namespace

bool QualifiesForTopTen(Game& game) {
  const double tenth = ReadTenthScore(game.pc.disk);
  return game.state.score != 0 && game.state.score >= tenth;
}

std::string EnterInitials(Game& game) {
  const AskingKeys asking(game.pc.keyboard, KeysAsked::Initials);
  std::string name;
  const std::string start = ClockTimeString(game.pc);
  std::string elapsed(8, ' ');
  char lastDigit = 0;
  int blink = 0;
  for (;;) {
    int key, scan, leftPresses, rightPresses;
    PollInput(game.pc, game.state.mouseButtons, key, scan, leftPresses, rightPresses);
    // The cursor changes with the units digit of the seconds since the
    // entry began: "-" at once, then "_" and "-" in turn once a second.
    TimeDifference(start, ClockTimeString(game.pc), elapsed);
    const char digit = elapsed.back();
    if (digit != lastDigit) {
      ++blink;
      if (blink == 1) {
        DrawInitials(game, name + "-");
      } else {
        blink = 0;
        DrawInitials(game, name + "_");
      }
      lastDigit = digit;
    }
    if (key == Backspace && scan == BackspaceScan) {
      if (!name.empty()) {
        name.pop_back();
        DrawInitials(game, name);
      }
    } else if (key == Enter && scan == EnterScan) {
      break;
    } else if (key >= FirstInitial && key <= LastInitial) {
      name.push_back(static_cast<char>(key));
      if (name.size() == InitialsLength) break;  // the third is not drawn
      DrawInitials(game, name);
    }
  }
  // Every initial taken is a digit, a letter or one of the signs between
  // them, never a blank, so the name needs no trimming.
  UpperCase(name);
  return name.empty() ? "???" : name;
}

TopTen WithNewEntry(const TopTen& table, const ScoreRecord& entry) {
  // The new entry goes in front of the table before the sort keeps equal
  // scores in their order, so it stands ahead of every older entry of the
  // same score: a score that qualified by equalling the tenth is always
  // among the ten written, and the former tenth leaves.
  std::vector<ScoreRecord> rows;
  rows.push_back(entry);
  rows.insert(rows.end(), table.begin(), table.end());
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ScoreRecord& a, const ScoreRecord& b) { return a.value > b.value; });
  TopTen written;
  std::copy_n(rows.begin(), written.size(), written.begin());
  return written;
}

void InsertScore(Game& game, const std::string& name) {
  const ScoreRecord entry = {name, NumberText(game.state.score), NumberText(game.state.level),
                             DateString(game.pc), game.state.score};
  UpdateScoreFile(game.pc.disk,
                  [&entry](const TopTen& table) { return WithNewEntry(table, entry); });
}

void ShowScoreboard(Game& game, int fromOptionsMenu) {
  Surface& screen = game.pc.surface;
  if (fromOptionsMenu == 0) CopyPage(screen, 0, 1);
  const TopTen table = ReadScoreFile(game.pc.disk);
  FillBox(screen, game.ColX[1], game.RowY[1], game.ColX[15] - 1, game.RowY[12] - 1, 1);
  DrawShadowedText(game, "Kelvarin Scoreboard", 150, 40, Colour(14), game.TextFont, 2, 2, 1);
  for (const ScoreboardColumn& column : ScoreboardColumns)
    DrawText(game, column.head, column.x, 90, Colour(14), game.TextFont, 1, 1);
  for (std::size_t k = 0; k < table.size(); ++k) {
    const int y = 100 + 16 * static_cast<int>(k + 1);
    for (const ScoreboardColumn& column : ScoreboardColumns)
      DrawText(game, table[k].*column.text, column.x, y, Colour(15), game.TextFont);
  }
  DrainInput(game);
  FlushKeyboard(game.pc);
  WaitForKeyOrPress(game);
  FramedBox(screen, 66, 329, 611, 345, 0, 4, 1, 1);
  if (fromOptionsMenu == 0) CopyPage(screen, 1, 0);
}

void TopTenSequence(Game& game) {
  if (QualifiesForTopTen(game)) AnnounceTopTenScore(game);
  ShowScoreboard(game, 0);
}

}  // namespace kelvarin
