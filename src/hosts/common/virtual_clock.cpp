/*
 * Moves the game's virtual time and hands input to the machine. The waits and the costed read of
 * the time of day go through Pass, which advances now to the grant and calls outOfTime for more.
 * Waits, reads of the time and input renew lastActive, from which WaitsForInputOnly measures;
 * LookAtInput leaves it alone.
 */
#include "hosts/common/virtual_clock.h"

#include "platform/machine.h"

namespace kelvarin {

namespace {

constexpr std::int64_t MicrosPerDay = 24LL * 3600 * 1000000;

}  // namespace

HostInput KeyInput(Keystroke key) {
  HostInput input;
  input.key = key;
  return input;
}

HostInput PointerInput(int x, int y) {
  HostInput input;
  input.kind = HostInput::Kind::Pointer;
  input.x = x;
  input.y = y;
  return input;
}

HostInput PressInput(MouseButton button) {
  HostInput input;
  input.kind = HostInput::Kind::Press;
  input.button = button;
  return input;
}

std::int64_t TimeOfDayAt(const VirtualClock& clock) {
  return (clock.dayStart + clock.now) % MicrosPerDay;
}

std::int64_t ReadTimeOfDay(VirtualClock& clock, Machine& pc) {
  WaitUntil(clock, pc, clock.now + TimeOfDayReadMicros);
  return TimeOfDayAt(clock);
}

namespace {

// A wait that is timed stays so through every grant it needs.
void Pass(VirtualClock& clock, Machine& pc, std::int64_t moment, bool timed) {
  // With now 0, granted 1000 and moment 2500, now becomes 1000 and the host is asked; once it
  // grants up to 3000, the loop ends and now becomes 2500.
  while (moment > clock.granted) {
    clock.now = clock.granted;
    if (timed) clock.lastActive = clock.now;
    clock.outOfTime(pc);
    if (clock.granted > clock.now && clock.timeGranted) clock.timeGranted(clock.granted);
  }
  // A moment already past leaves now alone, so the clock does not run backwards.
  if (moment > clock.now) clock.now = moment;
}

}  // namespace

bool WaitsForInputOnly(const VirtualClock& clock) {
  return clock.now - clock.lastActive >= OnlyLookingMicros;
}

std::int64_t ReadNow(VirtualClock& clock) {
  clock.lastActive = clock.now;
  return clock.now;
}

void WaitUntil(VirtualClock& clock, Machine& pc, std::int64_t moment) {
  clock.lastActive = clock.now;
  Pass(clock, pc, moment, true);
}

void LookAtInput(VirtualClock& clock, Machine& pc) {
  Pass(clock, pc, clock.now + InputLookMicros, false);
}

void GrantRealTime(VirtualClock& clock, std::int64_t& realBase, std::int64_t realNow) {
  // Real time 16700 past realBase counts as 16000; the other 700 are not lost, as realBase stays
  // put and a later call counts them.
  const std::int64_t reached = (realNow - realBase) / 1000 * 1000;
  if (reached - clock.granted > LongestSliceMicros) {
    // With 250000 reached and 40000 granted, 100000 are granted and realBase moves on by 110000,
    // so reached then equals the new grant of 140000.
    realBase += reached - clock.granted - LongestSliceMicros;
    clock.granted += LongestSliceMicros;
  } else if (reached > clock.granted) {
    clock.granted = reached;
  }
}

void DeliverInput(VirtualClock& clock, Machine& pc, const HostInput& input) {
  clock.lastActive = clock.now;
  HostInput seen = input;
  switch (input.kind) {
    case HostInput::Kind::Key:
      DeliverKey(pc.keyboard, input.key);
      break;
    case HostInput::Kind::Pointer: {
      const std::uint64_t before = pc.mouse.revision;
      DeliverPointer(pc.mouse, input.x, input.y);
      if (pc.mouse.revision == before) return;  // the cursor stayed where it was
      seen = PointerInput(pc.mouse.x, pc.mouse.y);
      break;
    }
    case HostInput::Kind::Press:
      DeliverPress(pc.mouse, input.button);
      break;
  }
  if (clock.inputDelivered) clock.inputDelivered(clock.now, seen);
}

}  // namespace kelvarin
