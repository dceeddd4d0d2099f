// The browser page's host: the emulated PC on a canvas, its speaker through
// WebAudio and its character screen as text in the page. Virtual time is
// granted from real time in slices of a display frame, as in the window;
// between slices the game is suspended (Asyncify) and the browser runs.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/common/real_time_slice.h"
#include "hosts/common/virtual_clock_device.h"

namespace kelvarin {

class WebDevice final : public VirtualClockDevice, private SliceSteps {
 public:
  WebDevice();

  // The program ended with code: the page says so and offers a new game.
  void ReportEnd(int code);

  // Beyond the time granted, the slice ends: the input that came is
  // delivered, the picture and the tones go to the page, the game sleeps
  // until the next display frame or input, and the real time since is
  // granted.
  void WarpPointer(int x, int y) override;
  void StartTone(int frequency, double durationTicks) override;
  void Bell() override;
  void CharacterScreenChanged(const CharacterScreen& screen) override;

 private:
  struct PendingTone {
    std::int64_t at;  // virtual microseconds
    double frequency;
    double seconds;
  };

  std::int64_t RealNow() override;
  void DeliverInput(Machine& pc) override;
  void Present(Machine& pc, std::int64_t now) override;
  std::int64_t WakeMoment(const Machine& pc, std::int64_t sliceEnd) override;
  void SleepUntil(std::int64_t moment) override;

  VirtualClock clock_;
  RealTimeSlices slices_;
  Presenter presenter_;
  std::vector<std::uint32_t> rgba_;
  std::vector<PendingTone> tones_;
};

}  // namespace kelvarin
