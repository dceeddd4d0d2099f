// NUMBERS: the whole numbers 1 to n in a random order.
#pragma once

#include <vector>

namespace kelvarin {

struct Machine;

// On return table has indices 0..n (index 0 unused) holding 1..n once each.
void NUMBERS(Machine& pc, int n, std::vector<int>& table);

}  // namespace kelvarin
