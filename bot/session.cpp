/*
 * Passes the bot's commands to the game process and throws on a bad reply: GameFailure for an
 * ended game or a missing value, its subclass InvariantBroken for a broken rule.
 */
#include "session.h"

#include <cstdarg>
#include <sstream>

namespace kelvarin::bot {

GameStateValues Session::State() {
  GameStateValues state = game_.State();
  // Value throws first if there is no score, so operator[] here can't insert one.
  if (Value(state, "score") < 0) throw InvariantBroken("the score is " + std::to_string(state["score"]));
  return state;
}

long long Session::Value(const GameStateValues& state, const std::string& name) const {
  const auto found = state.find(name);
  if (found == state.end()) throw GameFailure("the state has no " + name);
  return found->second;
}

void Session::Run(int ms) {
  game_.Run(ms);
  if (game_.Ended()) throw GameFailure("the game ended with code " + std::to_string(game_.ExitCode()));
  // Checked only after the run, so a long run can pass the cap before this throws.
  if (GameMs() > gameCapMs_)
    throw InvariantBroken("the game has lasted " + std::to_string(GameMs() / 1000) + " s of virtual time");
}

void Session::DrainTones() {
  std::istringstream tones(game_.Expect("tones"));
  std::string tone;
  while (tones >> tone) {
    int frequency = -1;
    double duration = -1;
    char colon = 0;
    std::istringstream parts(tone);
    // 440:1.5 passes; 440 alone or 440;1.5 throws.
    if (!(parts >> frequency >> colon >> duration) || colon != ':' || frequency < 0 || duration < 0)
      throw InvariantBroken("a tone `" + tone + "`");
  }
}

void Session::Click(int x, int y) {
  game_.Expect("move " + std::to_string(x) + " " + std::to_string(y));
  // The press carries no position, so the move must come first.
  PressLeft();
}

void Session::Note(const char* format, ...) const {
  if (!trace_) return;
  std::fprintf(trace_, "%7lld ", game_.VirtualMs());
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(trace_, format, arguments);
  va_end(arguments);
  std::fputc('\n', trace_);
}

}  // namespace kelvarin::bot
