// The headless host: the emulated PC with no window and no sound, on a
// virtual clock that moves only while the game waits, driven by the
// harness's commands and answering on a stream.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "hosts/common/virtual_clock_device.h"
#include "hosts/headless/harness_commands.h"
#include "hosts/headless/headless_options.h"

namespace kelvarin {

class Recorder;

class HeadlessDevice : public VirtualClockDevice {
 public:
  // Commands are read from commands, replies written to replies; both must
  // outlive the device.
  HeadlessDevice(std::istream& commands, std::ostream& replies, HeadlessOptions options = {});
  HeadlessDevice(const HeadlessDevice&) = delete;
  HeadlessDevice& operator=(const HeadlessDevice&) = delete;

  // What `state` answers; until it is set, there is no game to describe.
  void SetStateReporter(std::function<std::string()> reporter);
  // Records the time granted and the input from now on; the recorder must
  // outlive the device.
  void SetRecorder(Recorder& recorder);
  // The program ended: the reply of a `run` still open, then "exit CODE".
  void ReportEnd(int code);

  void WarpPointer(int x, int y) override;
  void StartTone(int frequency, double durationTicks) override;
  void Bell() override;
  // Time is granted by `run`: a read of the time of day or a wait beyond the
  // grant reads and carries out commands until a `run` grants more.
  void CharacterScreenChanged(const CharacterScreen& screen) override;

 private:
  void GrantMore(Machine& pc);
  void AnswerOpenRun();
  void ObeyNextCommand(Machine& pc);
  void Answer(const std::string& reply);

  std::istream& commands_;
  std::ostream& replies_;
  HarnessSession session_;
};

}  // namespace kelvarin
