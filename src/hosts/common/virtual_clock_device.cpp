/*
 * Forwards the device's time calls to the virtual clock's free functions, so UseClock must come
 * first. TimeOfDay also needs Attach, since its read lets time pass on the machine.
 */
#include "hosts/common/virtual_clock_device.h"

#include <stdexcept>

namespace kelvarin {

std::int64_t VirtualClockDevice::Now() { return ReadNow(Clock()); }

std::int64_t VirtualClockDevice::TimeOfDay() {
  if (!machine_) throw std::logic_error("the time of day was read before Attach");
  return ReadTimeOfDay(Clock(), *machine_);
}

void VirtualClockDevice::WaitUntil(Machine& pc, std::int64_t moment) {
  // The qualified name reaches the free function; the bare one would find this method.
  kelvarin::WaitUntil(Clock(), pc, moment);
}

void VirtualClockDevice::LookAtInput(Machine& pc) { kelvarin::LookAtInput(Clock(), pc); }

}  // namespace kelvarin
