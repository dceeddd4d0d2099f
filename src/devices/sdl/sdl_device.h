// The window host: the emulated PC in an SDL window, with the speaker through
// the sound card and the character screen on the terminal. Virtual time is
// granted from real time in slices of a display frame.
#pragma once

#include <cstdint>
#include <memory>

#include "devices/common/scaler.h"
#include "devices/common/virtual_clock.h"
#include "platform/device.h"

namespace kelvarin {

struct SdlHost;

class SdlDevice : public Device {
 public:
  // fullscreen: the window opens in desktop fullscreen (Alt+Enter toggles);
  // scale: how the screen fills the window.
  explicit SdlDevice(bool fullscreen, WindowScale scale = WindowScale::Sharp);
  ~SdlDevice() override;
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

  // The virtual clock; a recorder hooks its inputDelivered.
  VirtualClock& Clock();

  void Attach(Machine& pc) override;
  std::int64_t Now() override;
  std::int64_t TimeOfDay() override;
  CalendarDate Today() override;
  void WaitUntil(Machine& pc, std::int64_t moment) override;
  void PumpInput(Machine& pc) override;
  void WarpPointer(int x, int y) override;
  void StartTone(int frequency, double durationTicks) override;
  void Bell() override;
  void CharacterScreenChanged(const CharacterScreen& screen) override;

 private:
  std::unique_ptr<SdlHost> host_;
  Machine* machine_ = nullptr;
};

}  // namespace kelvarin
