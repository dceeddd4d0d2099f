#include "game_player.h"

namespace kelvarin::bot {

namespace {

constexpr int LookEveryMs = 200;  // between looks while the game shows its messages
constexpr int AnswerWaitMs = 100;
// With 100 ms between looks, an answer is repeated after 1000 ms, and 100 looks give up after 10
// seconds.
constexpr int AnswerRetries = 10;  // looks before an answer is given again
constexpr int AnswerGiveUp = 100;  // looks before the screen counts as stuck

}  // namespace

ScoreTable GamePlayer::ReadTable() const { return ReadScoreTable(folder_.ReadFile("KELVARIN.SCR"), scoreKey_); }

void GamePlayer::Play(GameRecord& record, bool another) {
  session_.StartGame();
  tableRead_ = false;
  for (;;) {
    const Screen screen = ReadScreen(session_.Look());
    switch (screen) {
      case Screen::LevelPrompt:
        BeginLevel(record);
        break;
      case Screen::Initials:
        NoteFinalScore(record);
        Answer(screen, [this] { session_.Text(BotInitials); });  // the third letter ends the entry
        break;
      case Screen::Scoreboard:
        NoteFinalScore(record);
        Answer(screen, [this] { session_.Key("Space"); });
        break;
      case Screen::PlayAgain:
        NoteFinalScore(record);
        CheckScoreFile(record);
        record.virtualMs = session_.GameMs();
        record.residentKb = session_.Game().ResidentKb();
        Answer(screen, [this, another] { session_.Key(another ? "Y" : "N"); });
        if (another) return;
        break;
      case Screen::ExitScreen:
        LeaveExitScreen();
        return;
      case Screen::Other:
        session_.Run(LookEveryMs);
        break;
    }
  }
}

void GamePlayer::BeginLevel(GameRecord& record) {
  if (!tableRead_) {
    before_ = ReadTable();
    tableRead_ = true;
    record.residentAtStartKb = session_.Game().ResidentKb();
  }
  Answer(Screen::LevelPrompt, [this] { session_.PressLeft(); });
  record.levels.push_back(LevelPlayer(session_, random_, lastLevel_).Play());
  session_.DrainTones();
  if (record.levels.size() < 2) return;
  const LevelOutcome& level = record.levels.back();
  const AfterLevel expected = ExpectedAfter(record.levels[record.levels.size() - 2].facts);
  const std::string problem =
      CheckNextLevel(expected, level.scoreAtStart, level.facts.level, level.facts.bonusRound, level.facts.nextBonusAt);
  if (!problem.empty()) throw InvariantBroken(problem);
}

// The game is over: it must have been the end the rules give for the last
// level, with the score they give.
void GamePlayer::NoteFinalScore(GameRecord& record) {
  const GameStateValues state = session_.State();
  record.finalScore = session_.Value(state, "score");
  record.finalLevel = static_cast<int>(session_.Value(state, "level"));
  if (record.levels.empty()) throw InvariantBroken("the game ended before any level was played");
  const LevelFacts& last = record.levels.back().facts;
  if (last.level != record.finalLevel)
    throw InvariantBroken("the game ended on level " + std::to_string(record.finalLevel) + " after playing level " +
                          std::to_string(last.level));
  const AfterLevel expected = ExpectedAfter(last);
  if (expected.goesOn)
    throw InvariantBroken("the game ended where the rules go on to level " + std::to_string(expected.level));
  if (record.finalScore != expected.score)
    throw InvariantBroken("the final score is " + std::to_string(record.finalScore) + " where the rules give " +
                          std::to_string(expected.score));
}

void GamePlayer::CheckScoreFile(const GameRecord& record) const {
  const std::string problem = CheckGameEntered(before_, ReadTable(), record.finalScore, record.finalLevel, BotInitials);
  if (!problem.empty()) throw InvariantBroken(problem);
}

// Gives the answer (a key, a click, the initials) until the screen goes
// away; the game throws away input that comes too early. A screen that
// stays fails the game in seconds of virtual time, not at the game's cap.
void GamePlayer::Answer(Screen screen, const std::function<void()>& give) {
  for (int look = 0; look < AnswerGiveUp; ++look) {
    if (look % AnswerRetries == 0) give();
    session_.Run(AnswerWaitMs);
    if (ReadScreen(session_.Look()) != screen) return;
  }
  throw GameFailure("the screen stayed after its answer was given ten times");
}

// Talks to the process directly because its end is the wanted result here: the run goes through
// Send, which returns the exit reply, where Expect would throw.
void GamePlayer::LeaveExitScreen() {
  GameProcess& game = session_.Game();
  for (int look = 0; look < AnswerGiveUp && !game.Ended(); ++look) {
    if (look % AnswerRetries == 0) game.Expect("key E");
    game.Send("run " + std::to_string(AnswerWaitMs));
  }
  if (!game.Ended()) throw GameFailure("the exit screen did not end the program");
  if (game.ExitCode() != 0) throw InvariantBroken("the program ended with code " + std::to_string(game.ExitCode()));
}

}  // namespace kelvarin::bot
