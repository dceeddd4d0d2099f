/*
 * Checks, on a fake device that records console lines, that printed text scrolls and that clearing
 * empties it.
 */
#include "platform/character_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine.h"
#include "support/fake_device.h"

namespace kelvarin {
namespace {

TEST(CharacterScreenTest, LinesAsPrintedScrollingAtTheBottom) {
  testing::FakeDevice device;
  Machine pc{device};
  PrintLine(pc, "first");
  EXPECT_EQ(device.consoleLines, std::vector<std::string>{"first"});
  for (int i = 2; i <= 26; ++i) PrintLine(pc, "line " + std::to_string(i));
  ASSERT_EQ(device.consoleLines.size(), 25u);
  EXPECT_EQ(device.consoleLines.front(), "line 2");
  EXPECT_EQ(device.consoleLines.back(), "line 26");
  ClearScreen(pc);
  EXPECT_TRUE(device.consoleLines.empty());
}

}  // namespace
}  // namespace kelvarin
