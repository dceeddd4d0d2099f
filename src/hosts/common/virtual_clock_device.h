// What every host on the virtual clock answers the same way: the time, the
// time of day (each read costs TimeOfDayReadMicros), the date and the waits.
// A host names its clock (UseClock, in its constructor) and sets its date,
// and says, through the clock's outOfTime, what happens when the game has
// used its grant; it adds only its ways of showing, sounding and taking
// input.
#pragma once

#include <cstdint>

#include "hosts/common/virtual_clock.h"
#include "platform/device.h"

namespace kelvarin {

class VirtualClockDevice : public Device {
 public:
  // The clock the operations below read and move; a recorder hooks in here.
  VirtualClock& Clock() { return *clock_; }

  // A read of the time of day may have to wait for input, so the device
  // keeps the machine it serves.
  void Attach(Machine& pc) override { machine_ = &pc; }
  std::int64_t Now() final;
  std::int64_t TimeOfDay() final;
  CalendarDate Today() final { return today_; }
  // Lets virtual time pass up to moment, asking the host for more whenever
  // the game has used its grant.
  void WaitUntil(Machine& pc, std::int64_t moment) final;
  // A look at the input, which asks nothing timed of the clock.
  void LookAtInput(Machine& pc) final;

 protected:
  // The host's clock, which must outlive the device.
  void UseClock(VirtualClock& clock) { clock_ = &clock; }
  CalendarDate today_;  // the date the game reads

 private:
  VirtualClock* clock_ = nullptr;
  Machine* machine_ = nullptr;
};

}  // namespace kelvarin
