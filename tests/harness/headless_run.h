// A headless host driven in-process: the commands come from a text, the
// replies are collected, and a machine is built over the host.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/headless_device.h"
#include "platform/machine.h"

namespace kelvarin::testing {

struct HeadlessRun {
  explicit HeadlessRun(const std::string& script, HeadlessOptions options = {})
      : commands(script), device(commands, replies, options), pc(device) {
    device.Attach(pc);
  }

  // The reply lines written so far.
  std::vector<std::string> Replies() const {
    std::vector<std::string> lines;
    std::istringstream in(replies.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::istringstream commands;
  std::ostringstream replies;
  HeadlessDevice device;
  Machine pc;
};

}  // namespace kelvarin::testing
