// Any bytes as harness commands: every line gets a reply or is ignored, and
// none of them crashes the harness. Lines that name a file in another folder
// are left out, so that the files the commands write stay in the scratch
// folder.
#include <cstdint>
#include <sstream>
#include <string>

#include "devices/headless/harness_commands.h"
#include "fuzz_scratch.h"
#include "platform/machine.h"
#include "platform/program_end.h"
#include "support/fake_device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvarin;
  fuzzing::EnterScratchFolder();
  static testing::FakeDevice device;
  static Machine pc(device);
  SetGraphicsMode(pc.surface);
  HarnessSession session;
  session.describeState = [] { return std::string("score=0"); };
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  for (LineRead read; (read = ReadCommandLine(in, line)) != LineRead::End;) {
    if (read == LineRead::TooLong || line.find('/') != std::string::npos) continue;
    try {
      (void)ExecuteCommand(session, pc, line);
    } catch (const ProgramEnd&) {
      // `quit` ends the program: an answer, not a fault.
    }
  }
  return 0;
}
