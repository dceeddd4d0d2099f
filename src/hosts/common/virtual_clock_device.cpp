#include "hosts/common/virtual_clock_device.h"

#include <stdexcept>

#include "platform/input.h"

namespace kelvarin {

std::int64_t VirtualClockDevice::Now() { return Clock().now; }

std::int64_t VirtualClockDevice::TimeOfDay() {
  if (!machine_) throw std::logic_error("the time of day was read before Attach");
  timeRead_ = true;
  return ReadTimeOfDay(Clock(), *machine_);
}

void VirtualClockDevice::WaitUntil(Machine& pc, std::int64_t moment) {
  longWait_ = moment > Clock().now + InputLookMicros;
  kelvarin::WaitUntil(Clock(), pc, moment);
}

bool VirtualClockDevice::TakeTimeNeeded() {
  const bool needed = timeRead_ || longWait_;
  timeRead_ = false;
  return needed;
}

}  // namespace kelvarin
