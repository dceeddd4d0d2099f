#include "hosts/common/recording.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "hosts/common/start_clock.h"
#include "platform/keys.h"
#include "platform/open_file.h"

namespace kelvarin {

const char* const KelvarinVersion = KELVARIN_VERSION;

namespace {

// A name the header can show in a command to copy: anything else (a blank,
// a quote, a line break) is shown as FILE, so that no name can add a line
// to the script or a word to the command.
std::string NameForCommand(const std::string& path) {
  for (const char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view("._-+/").find(c) != std::string_view::npos;
    if (!plain) return "FILE";
  }
  return path.empty() || path[0] == '-' ? "FILE" : path;
}

std::vector<std::string> Header(const std::string& path, const RecordingStart& start) {
  const std::string clock =
      "--clock " + ClockText(start.clockStart) + " --date " + DateText(start.date);
  const std::string name = NameForCommand(path);
  return {
      "# Kelvarin " + std::string(KelvarinVersion) + ", a game recorded on the " + start.host +
          " host",
      "# started at " + clock,
      "# replay: kelvarin --headless " + clock + " --script " + name,
      "#     or: kelvarin --replay " + name,
  };
}

}  // namespace

std::string PageDigest(const std::uint8_t* attributes, std::size_t count) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (std::size_t i = 0; i < count; ++i) hash = (hash ^ attributes[i]) * 1099511628211ULL;
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

void RecordInto(VirtualClock& clock, Recorder& recorder) {
  clock.inputDelivered = [&recorder](std::int64_t now, const HostInput& input) {
    recorder.Input(now, input);
  };
  clock.timeGranted = [&recorder](std::int64_t granted) { recorder.Pass(granted); };
}

std::vector<std::string> EndNotes(const Surface& surface, int exitCode, const std::string& state) {
  std::vector<std::string> notes = {"exit " + std::to_string(exitCode)};
  if (!state.empty()) notes.push_back("state " + state);
  const auto digest = [&surface](int page) {
    return PageDigest(surface.pages[page].data(), PagePixels);
  };
  notes.push_back("pages 0=" + digest(0) + " 1=" + digest(1));
  return notes;
}

Recorder::~Recorder() { End(seen_, {}); }

bool Recorder::Open(const std::string& path, const RecordingStart& start, std::string& error) {
  fd_ = OpenForWriting(path);
  if (fd_ < 0) {
    error = "cannot write the recording " + path + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  for (const std::string& line : Header(path, start)) Write(line);
  if (!IsOpen()) error = "cannot write the recording " + path;
  return IsOpen();
}

// A move waits until time passes, since another may come at its moment.
void Recorder::Pass(std::int64_t now) {
  seen_ = std::max(seen_, now);
  if (now / 1000 > writtenMs_) WritePendingMove();
  if (now / 1000 - writtenMs_ >= RecordingFlushMs) RunTo(now / 1000);
}

void Recorder::Input(std::int64_t now, const HostInput& input) {
  switch (input.kind) {
    case HostInput::Kind::Key:
      if (const std::string word = KeystrokeWord(input.key); !word.empty())
        WriteInput(now, "key " + word);
      break;
    case HostInput::Kind::Pointer:
      Move(now, input.x, input.y);
      break;
    case HostInput::Kind::Press:
      WriteInput(now, input.button == LeftButton ? "press left" : "press right");
      break;
  }
}

void Recorder::Move(std::int64_t now, int x, int y) {
  seen_ = std::max(seen_, now);
  if (now / 1000 > writtenMs_) {
    WritePendingMove();
    RunTo(now / 1000);
  }
  movePending_ = true;
  moveX_ = x;
  moveY_ = y;
}

void Recorder::End(std::int64_t now, const std::vector<std::string>& notes) {
  if (!IsOpen()) return;
  WritePendingMove();
  RunTo((now + 999) / 1000);
  for (const std::string& note : notes) Write("# end " + note);
  if (IsOpen()) close(fd_);
  fd_ = -1;
}

void Recorder::WriteInput(std::int64_t now, const std::string& line) {
  seen_ = std::max(seen_, now);
  WritePendingMove();
  RunTo(now / 1000);
  Write(line);
}

void Recorder::RunTo(std::int64_t ms) {
  if (ms <= writtenMs_) return;
  Write("run " + std::to_string(ms - writtenMs_));
  writtenMs_ = ms;
}

void Recorder::WritePendingMove() {
  if (!movePending_) return;
  movePending_ = false;
  Write("move " + std::to_string(moveX_) + " " + std::to_string(moveY_));
}

// One system call a line, so that nothing waits in the program for a flush.
// A recording that can no longer be written is given up with a message; the
// game plays on.
void Recorder::Write(const std::string& line) {
  if (!IsOpen()) return;
  const std::string text = line + "\n";
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t n = write(fd_, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::fprintf(stderr, "Kelvarin stopped recording: %s: %s\n", path_.c_str(),
                   std::strerror(errno));
      close(fd_);
      fd_ = -1;
      return;
    }
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace kelvarin
