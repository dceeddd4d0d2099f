// The PC's time, the same on every host: it passes only while the game
// waits, as far as the host has granted, and each read of the time of day
// costs 50 microseconds. What differs between the hosts is who grants the
// time: the harness's `run`, or the window's real time in slices of a
// display frame. Input comes into the machine only between two grants, at
// the moment the game has reached, through DeliverInput.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/input.h"

namespace kelvarin {

struct Machine;

// One piece of input as a host hands it to the machine.
struct HostInput {
  enum class Kind { Key, Pointer, Press };
  Kind kind = Kind::Key;
  Keystroke key;                    // Key
  int x = 0, y = 0;                 // Pointer, in screen pixels before the driver's limits
  MouseButton button = LeftButton;  // Press
};

HostInput KeyInput(Keystroke key);
HostInput PointerInput(int x, int y);
HostInput PressInput(MouseButton button);

struct VirtualClock {
  std::int64_t now = 0;       // microseconds since the start
  std::int64_t granted = 0;   // the game may run up to this moment
  std::int64_t dayStart = 0;  // the time of day at the start, microseconds since midnight
  // The moment the game was last handed input, read the time, or waited
  // for anything but a look at its input (a tick, a page shown, a tone).
  std::int64_t lastActive = 0;
  // Called when the game needs time beyond its grant, with now at the
  // granted moment: the host delivers its input and grants more (or ends
  // the program). It may grant nothing, and is then called again.
  std::function<void(Machine&)> outOfTime;
  // Told of every input the game sees as it is delivered, with the moment:
  // a pointer move as the position the driver took, and none for a move
  // that leaves the cursor where it was. A recorder hooks in here.
  std::function<void(std::int64_t now, const HostInput&)> inputDelivered;
  // Told each time the host has granted more time, with the moment the
  // game may now run to.
  std::function<void(std::int64_t granted)> timeGranted;
};

constexpr std::int64_t TimeOfDayReadMicros = 50;

// The time of day at the clock's now, microseconds since midnight.
std::int64_t TimeOfDayAt(const VirtualClock& clock);
// A read of the time of day by the game: it costs TimeOfDayReadMicros, and
// returns the time of day once they have passed.
std::int64_t ReadTimeOfDay(VirtualClock& clock, Machine& pc);

// A game that has only looked at its input for this long, with none
// coming, waits for input with nothing timed on the screen: a host may
// sleep until input comes, granting no time.
constexpr std::int64_t OnlyLookingMicros = 100000;
bool WaitsForInputOnly(const VirtualClock& clock);

// The clock's now, read by the game.
std::int64_t ReadNow(VirtualClock& clock);
// Lets virtual time pass up to moment, asking the host for more time
// whenever the game has used its grant.
void WaitUntil(VirtualClock& clock, Machine& pc, std::int64_t moment);
// A look at the input: InputLookMicros pass, and nothing timed is asked.
void LookAtInput(VirtualClock& clock, Machine& pc);

// The grant of a host that follows real time (the window, the page): the
// real time since realBase (the real moment of virtual 0), in whole
// milliseconds, at most LongestSliceMicros more than was granted; time
// beyond that (a stopped or suspended process) is never granted, and
// realBase moves on by it.
constexpr std::int64_t LongestSliceMicros = 100000;
void GrantRealTime(VirtualClock& clock, std::int64_t& realBase, std::int64_t realNow);

// Hands input to the machine's keyboard buffer or mouse driver at the
// clock's now.
void DeliverInput(VirtualClock& clock, Machine& pc, const HostInput& input);

}  // namespace kelvarin
