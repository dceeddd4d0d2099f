// Any bytes as harness commands: every line gets a reply or is ignored, and
// none of them crashes the harness. The files of `dump`, `shot` and
// `console` go to the session's writer, which takes them in memory and drops
// them.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "hosts/headless/harness_commands.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "support/fake_device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvarin;
  static testing::FakeDevice device;
  static Machine pc(device);
  SetGraphicsMode(pc.surface);
  HarnessSession session;
  session.describeState = [] { return std::string("score=0"); };
  session.writeFile = [](std::string_view, std::string_view) { return true; };
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  for (LineRead read; (read = ReadCommandLine(in, line)) != LineRead::End;) {
    if (read == LineRead::TooLong) continue;
    try {
      (void)ExecuteCommand(session, pc, line);
    } catch (const ProgramEnd&) {
      // `quit` ends the program: an answer, not a fault.
    }
  }
  return 0;
}
