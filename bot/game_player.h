// One whole game in a running game process: the level prompts, the levels,
// the initials, the score board and the play-again question, with the score
// file checked at the end.
#pragma once

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "level_player.h"
#include "score_table.h"

namespace kelvarin::bot {

struct GameRecord {
  std::string clock;  // the start clock of its process
  int gameInProcess = 0;
  std::vector<LevelOutcome> levels;
  long long finalScore = 0;
  int finalLevel = 0;
  long long virtualMs = 0;
  long residentAtStartKb = -1;  // of the game process, at the game's first level
  long residentKb = -1;         // and after the game
  std::string failure;          // what went wrong; empty when every check held
  std::string recording;        // where the recording of a failed game was saved
};

// The initials the bot types at the top-ten question.
inline constexpr const char* BotInitials = "BOT";

class GamePlayer {
 public:
  GamePlayer(Session& session, const GameFolder& folder, std::string scoreKey, std::mt19937& random, int lastLevel)
      : session_(session), folder_(folder), scoreKey_(std::move(scoreKey)), random_(random), lastLevel_(lastLevel) {}

  // Plays a game to its end; then answers the play-again question with yes
  // when `another` (the next game starts), or no and leaves the exit screen.
  // Throws GameFailure when the game cannot go on.
  void Play(GameRecord& record, bool another);

 private:
  Session& session_;
  const GameFolder& folder_;
  std::string scoreKey_;
  std::mt19937& random_;
  int lastLevel_;
  ScoreTable before_;
  bool tableRead_ = false;

  ScoreTable ReadTable() const;
  void BeginLevel(GameRecord& record);
  void NoteFinalScore(GameRecord& record);
  void CheckScoreFile(const GameRecord& record) const;
  void Answer(Screen screen, const std::function<void()>& give);
  void LeaveExitScreen();
};

}  // namespace kelvarin::bot
