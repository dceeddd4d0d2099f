// NUMBERS: the numbers 1 to n in a random order.
#include "board/NUMBERS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/machine.h"
#include "support/fake_device.h"

namespace kelvarin::testing {
namespace {

TEST(NUMBERS, OneNumberIsItself) {
  FakeDevice host;
  Machine pc(host);
  std::vector<int> table = {7, 7, 7, 7};
  NUMBERS(pc, 1, table);
  ASSERT_EQ(table.size(), 2u) << "indices 0 and 1; whatever was there before is gone";
  EXPECT_EQ(table[1], 1);
}

TEST(NUMBERS, NineNumbersComeOnceEachInChangingOrders) {
  std::set<std::vector<int>> orders;
  for (int moment = 0; moment < 30; ++moment) {
    FakeDevice host;
    host.dayStart += moment * 1530000LL;
    Machine pc(host);
    std::vector<int> table(40, -1);
    NUMBERS(pc, 9, table);
    ASSERT_EQ(table.size(), 10u);
    std::vector<int> numbers(table.begin() + 1, table.end());
    std::vector<int> sorted = numbers;
    std::ranges::sort(sorted);
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << "time " << moment;
    EXPECT_EQ(host.timeOfDayReads, 1) << "one reseed before the exchanges";
    orders.insert(numbers);
  }
  EXPECT_GT(orders.size(), 20u);
}

TEST(NUMBERS, CallsInTheSameTickStillDiffer) {
  // The reseed sets the same bits each time; the bits left by the last
  // draws carry on.
  FakeDevice host;
  Machine pc(host);
  std::vector<int> first, second;
  NUMBERS(pc, 9, first);
  NUMBERS(pc, 9, second);
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace kelvarin::testing
