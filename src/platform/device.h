// The one boundary between the emulated PC and the host it runs on: a real
// window, or the headless harness. No game rule lives behind it.
#pragma once

#include <cstdint>

namespace kelvarin {

struct Machine;
struct CharacterScreen;

struct CalendarDate {
  int month = 1;
  int day = 1;
  int year = 2000;
};

class Device {
 public:
  virtual ~Device() = default;

  // The machine built over this device; the machine tells its device when
  // it is made, since a read of the time may have to wait for input.
  virtual void Attach(Machine& pc) { (void)pc; }

  // Time. Now is monotonic, in microseconds since the program started.
  virtual std::int64_t Now() = 0;
  // The host's wall clock: microseconds since midnight.
  virtual std::int64_t TimeOfDay() = 0;
  virtual CalendarDate Today() = 0;
  // Sleeps until the moment (a value of Now), delivering the input that
  // comes meanwhile into the machine's keyboard buffer and mouse driver:
  // input comes in only during waits.
  virtual void WaitUntil(Machine& pc, std::int64_t moment) = 0;

  // A look at the input devices: lets the InputLookMicros it takes pass. A
  // host that knows time only for such looks may sleep until input comes.
  virtual void LookAtInput(Machine& pc);

  // Display: the game set the pointer's position; the host moves its own.
  virtual void WarpPointer(int x, int y) = 0;

  // Sound: start a tone now; duration in clock ticks (1/18.2 s).
  virtual void StartTone(int frequency, double durationTicks) = 0;
  virtual void Bell() = 0;

  // The character screen changed (a line printed, the screen cleared).
  virtual void CharacterScreenChanged(const CharacterScreen& screen) = 0;
};

}  // namespace kelvarin
