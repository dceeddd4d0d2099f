// The browser page's host: the emulated PC on a canvas, its speaker through
// WebAudio and its character screen as text in the page. Virtual time is
// granted from real time in slices of a display frame, as in the window;
// between slices the game is suspended (Asyncify) and the browser runs.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/common/frame.h"
#include "hosts/common/virtual_clock.h"
#include "platform/device.h"

namespace kelvarin {

class WebDevice : public Device {
 public:
  WebDevice();

  // The program ended with code: the page says so and offers a new game.
  void ReportEnd(int code);

  void Attach(Machine& pc) override;
  std::int64_t Now() override;
  // Each read costs 50 microseconds, as in the harness.
  std::int64_t TimeOfDay() override;
  CalendarDate Today() override;
  // Lets virtual time pass up to moment; beyond the time granted, the slice
  // ends: the input that came is delivered, the picture and the tones go to
  // the page, the game sleeps until the next display frame or input (until
  // input only, while it waits for nothing else, or while the page is
  // away), and the real time since is granted.
  void WaitUntil(Machine& pc, std::int64_t moment) override;
  void PumpInput(Machine& pc) override;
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

  void EndSlice(Machine& pc);
  void Present(const Machine& pc);
  // True when any input came.
  bool DeliverInput(Machine& pc);

  void GrantRealTime();

  VirtualClock clock_;
  double realBaseMs_ = 0;  // the page's clock when virtual time 0 came due
  double sliceEndMs_ = 0;  // the page's clock at the end of the display frame
  CalendarDate date_;
  Machine* machine_ = nullptr;
  // What the game did in the slice that ends: whether it read the clock,
  // whether the wait it is in is longer than a look at the input, and the
  // picture's revision at the slice's start; since when it has only waited
  // for input.
  bool timed_ = false;
  bool longWait_ = false;
  std::uint64_t sliceSurface_ = 0;
  std::int64_t stillSince_ = 0;

  Frame frame_;
  ShownPicture shown_;
  std::vector<std::uint32_t> rgba_;  // the changed rectangle as the page takes it
  std::vector<PendingTone> tones_;
};

}  // namespace kelvarin
