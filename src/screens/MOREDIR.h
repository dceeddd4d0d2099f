// MOREDIR: the first directions pages (1, 2 and the upper half of 3).
#pragma once

#include <array>

namespace kelvarin {

struct Machine;

void MOREDIR(Machine& pc, int soundOff, const std::array<int, 18>& ColX,
             const std::array<int, 16>& RowY);

}  // namespace kelvarin
