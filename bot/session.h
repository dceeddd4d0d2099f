// A game process as the bot plays it: every reply it acts on passes the
// checks that hold at all times (a score never below 0, a game never longer
// than the cap of virtual time).
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "game_process.h"
#include "screen.h"

namespace kelvarin::bot {

// A rule of the game that a reply broke.
struct InvariantBroken : GameFailure {
  using GameFailure::GameFailure;
};

using GameStateValues = std::map<std::string, long long>;

class Session {
 public:
  Session(GameProcess& game, long long gameCapMs, std::FILE* trace = nullptr)
      : game_(game), gameCapMs_(gameCapMs), trace_(trace) {}

  // The virtual time a new game starts at; the cap counts from here.
  void StartGame() { gameStartMs_ = game_.VirtualMs(); }
  long long GameMs() const { return game_.VirtualMs() - gameStartMs_; }

  GameStateValues State();
  long long Value(const GameStateValues& state, const std::string& name) const;
  Page Look(int page = 0) { return {game_.Dump(page)}; }
  void Run(int ms);
  void Key(const std::string& key) { game_.Expect("key " + key); }
  void Text(const std::string& text) { game_.Expect("text " + text); }
  void Click(int x, int y);
  void PressLeft() { game_.Expect("press left"); }
  // The harness keeps every tone until it is asked for them; each one must
  // be a frequency and a duration of zero or more.
  void DrainTones();
  GameProcess& Game() { return game_; }
  // A line of what the bot does, when a trace was asked for.
  void Note(const char* format, ...) const __attribute__((format(printf, 2, 3)));

 private:
  GameProcess& game_;
  long long gameCapMs_;
  long long gameStartMs_ = 0;
  std::FILE* trace_;
};

}  // namespace kelvarin::bot
