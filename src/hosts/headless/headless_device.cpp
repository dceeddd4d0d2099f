#include "hosts/headless/headless_device.h"

#include <istream>
#include <ostream>
#include <utility>

#include "hosts/common/recording.h"
#include "platform/program_end.h"

namespace kelvarin {

namespace {

std::string RunReply(const VirtualClock& clock) { return "ok " + std::to_string(clock.now / 1000); }

}  // namespace

HeadlessDevice::HeadlessDevice(std::istream& commands, std::ostream& replies,
                               HeadlessOptions options)
    : commands_(commands), replies_(replies) {
  UseClock(session_.clock);
  today_ = options.date;
  session_.clock.dayStart = options.clockStart;
  session_.clock.outOfTime = [this](Machine& pc) { GrantMore(pc); };
}

void HeadlessDevice::SetStateReporter(std::function<std::string()> reporter) {
  session_.describeState = std::move(reporter);
}

void HeadlessDevice::SetRecorder(Recorder& recorder) { RecordInto(session_.clock, recorder); }

void HeadlessDevice::ReportEnd(int code) {
  AnswerOpenRun();
  Answer("exit " + std::to_string(code));
}

// The game has used all the time it was given: the open `run` is answered,
// and the game waits at the end of its grant while commands are carried out
// until one grants more.
void HeadlessDevice::GrantMore(Machine& pc) {
  AnswerOpenRun();
  ObeyNextCommand(pc);
}

void HeadlessDevice::AnswerOpenRun() {
  if (!session_.runOpen) return;
  session_.runOpen = false;
  Answer(RunReply(session_.clock));
}

// The mouse driver holds the pointer's position; there is no host pointer.
void HeadlessDevice::WarpPointer(int, int) {}

void HeadlessDevice::StartTone(int frequency, double durationTicks) {
  if (session_.tones.size() == MaxTonesKept) session_.tones.pop_front();
  session_.tones.emplace_back(frequency, durationTicks);
}

void HeadlessDevice::Bell() {}

// `console` reads the character screen from the machine when asked.
void HeadlessDevice::CharacterScreenChanged(const CharacterScreen&) {}

// The end of the commands ends the program as `quit` does.
void HeadlessDevice::ObeyNextCommand(Machine& pc) {
  std::string line;
  switch (ReadCommandLine(commands_, line)) {
    case LineRead::End:
      throw ProgramEnd{0, ""};
    case LineRead::TooLong:
      Answer("error line longer than " + std::to_string(MaxCommandLength) + " characters");
      return;
    case LineRead::Line:
      if (const auto reply = ExecuteCommand(session_, pc, line)) Answer(*reply);
      return;
  }
}

void HeadlessDevice::Answer(const std::string& reply) { replies_ << reply << '\n' << std::flush; }

}  // namespace kelvarin
