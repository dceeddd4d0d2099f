#include "board/NUMBERS.h"

#include <utility>

#include "platform/machine.h"

namespace kelvarin {

// Every position is exchanged with one drawn from the whole table, so not
// all orders are equally likely; the result is always a permutation.
void NUMBERS(Machine& pc, int n, std::vector<int>& table) {
  table.assign(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) table[i] = i;
  ReseedFromClock(pc);
  for (int i = 1; i <= n; ++i) {
    const int j = RandomInt(pc, 1, n);
    std::swap(table[i], table[j]);
  }
}

}  // namespace kelvarin
