/*
 * Writes the play state out as one line of text by walking a constant table that pairs each
 * reported name with a small function reading its field, so a new field needs just a new table
 * row.
 */
#include "shell/harness_state.h"

#include <cmath>

#include "game/game_state.h"

namespace kelvarin {

namespace {

// The fields the harness reports, in the order it reports them; every value
// is a whole number (the scores are doubles holding whole numbers).
struct StateField {
  const char* name;
  // Lambdas without captures convert to plain function pointers, which lets the table be
  // constexpr; double is the common type because the scores are doubles.
  double (*value)(const GameState&);
};

constexpr StateField StateFields[] = {
    {"score", [](const GameState& s) { return s.score; }},
    {"scoreNeeded", [](const GameState& s) { return s.scoreNeeded; }},
    {"nextBonusAt", [](const GameState& s) { return s.nextBonusAt; }},
    {"level", [](const GameState& s) { return double(s.level); }},
    {"bonusRound", [](const GameState& s) { return double(s.bonusRound); }},
    {"levelOver", [](const GameState& s) { return double(s.levelOver); }},
    {"waterFlowing", [](const GameState& s) { return double(s.waterFlowing); }},
    {"sinkLevel", [](const GameState& s) { return double(s.sinkLevel); }},
    {"shiftingWalls", [](const GameState& s) { return double(s.shiftingWalls); }},
    {"clockLeft", [](const GameState& s) { return double(s.clockLeft); }},
    {"loops", [](const GameState& s) { return double(s.loops); }},
    {"heldKind", [](const GameState& s) { return double(s.heldKind); }},
    {"frontKind", [](const GameState& s) { return double(s.frontKind); }},
    {"queuePos", [](const GameState& s) { return double(s.queuePos); }},
    {"soundOff", [](const GameState& s) { return double(s.soundOff); }},
    {"holding", [](const GameState& s) { return double(s.holding); }},
};

}  // namespace

std::string DescribeState(const GameState& state) {
  std::string text;
  for (const StateField& field : StateFields) {
    // The text is empty just before the first field, so no blank leads or trails.
    if (!text.empty()) text += ' ';
    text += field.name;
    text += '=';
    // Rounding to an integer first keeps decimals out: 1250.0 gives "score=1250", not
    // "score=1250.000000".
    text += std::to_string(std::llround(field.value(state)));
  }
  return text;
}

}  // namespace kelvarin
