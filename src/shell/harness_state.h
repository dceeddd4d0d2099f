// The play state as the harness's `state` command reports it.
#pragma once

#include <string>

namespace kelvarin {

struct GameState;

// "name=value" pairs separated by blanks.
std::string DescribeState(const GameState& state);

}  // namespace kelvarin
