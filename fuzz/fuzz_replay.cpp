// Any bytes as a recording to play back: the reader gives its inputs at
// moments that never go back and never pass the time its run lines grant,
// which never passes the most a script may grant; reading it through once
// finds the same end, whole or broken at the same line.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "hosts/common/replay_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvarin;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream played(bytes);
  ReplayReader script(played);
  std::int64_t last = 0;
  for (const ScriptInput* next; (next = script.Next()); script.Take()) {
    if (next->at < last || next->at > script.End()) std::abort();
    last = next->at;
  }
  if (script.End() < last || script.End() > MaxScriptMs * 1000) std::abort();
  std::istringstream checked(bytes);
  std::string error;
  if (CheckReplayScript(checked, error) != script.Error().empty() || error != script.Error())
    std::abort();
  return 0;
}
