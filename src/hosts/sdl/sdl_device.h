// The window host: the emulated PC in an SDL window, with the speaker through
// the sound card and the character screen on the terminal. Virtual time is
// granted from real time in slices of a display frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "hosts/common/virtual_clock_device.h"
#include "hosts/common/window_start.h"

namespace kelvarin {

struct SdlHost;
class Recorder;
struct ReplayScript;

class SdlDevice : public VirtualClockDevice {
 public:
  // The window opens as start says: in desktop fullscreen (Alt+Enter
  // toggles), at a size and a place when given; scale: how the screen
  // fills the window.
  explicit SdlDevice(const WindowStart& start, WindowScale scale = WindowScale::Sharp);
  ~SdlDevice() override;
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

  // The time of day at virtual time 0, a whole second, microseconds since
  // midnight: a recording's start clock.
  std::int64_t StartTimeOfDay() const;
  // Records the game's time and input from now on; the recorder must
  // outlive the device.
  void Record(Recorder& recorder);
  // Plays the script back instead of the player's input, from its start
  // clock and date; the host's own keys and closing the window still work.
  // When it ends, the game holds still (or the program ends, after `quit`).
  // The script must outlive the device.
  void Replay(const ReplayScript& script);
  // False: the game runs on while the window has no focus or is minimised
  // (by default it stands still until the player is back).
  void PauseWhenAway(bool pause);
  // How the window stands now; none while it has not opened.
  std::optional<WindowStart> WindowNow() const;
  // Writes a line to the file at path for every present: the wall clock
  // and the virtual time in microseconds, then the changed screen rectangle
  // (x y w h). For measuring the window from outside.
  void LogPresents(const std::string& path);

  void WarpPointer(int x, int y) override;
  void StartTone(int frequency, double durationTicks) override;
  void Bell() override;
  void CharacterScreenChanged(const CharacterScreen& screen) override;

 private:
  std::unique_ptr<SdlHost> host_;
};

}  // namespace kelvarin
