// A test of the game in a window on a private X server of its own: skipped
// where the machine has no Xvfb or xdotool; the game it started, if still
// running, is waited for at the end.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "support/game_process.h"
#include "support/x_display.h"

namespace kelvarin::testing {

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
      GTEST_SKIP() << "needs Xvfb and xdotool (scripts/setup)";
    display_ = std::make_unique<PrivateDisplay>();
    ASSERT_TRUE(display_->Running());
  }
  void TearDown() override {
    if (pid_ > 0) WaitForExit(pid_, std::chrono::milliseconds(0));
  }

  std::unique_ptr<PrivateDisplay> display_;
  pid_t pid_ = -1;
};

}  // namespace kelvarin::testing
