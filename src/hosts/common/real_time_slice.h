// The hosts that follow real time (the window, the page) grant the game its
// time in slices of a display frame. A slice ends when the game has used its
// grant: the input that came meanwhile is delivered at that moment, what
// changed is presented, the host sleeps until the next display frame or the
// next input, and the real time that passed is granted. The order is the
// same on every such host; each gives its own ways of doing the steps.
#pragma once

#include <cstdint>
#include <limits>

#include "hosts/common/frame.h"
#include "hosts/common/virtual_clock.h"

namespace kelvarin {

struct Machine;

// One display frame at 60 Hz, until the host knows its display's.
constexpr std::int64_t DefaultFrameMicros = 16666;

struct RealTimeSlices {
  std::int64_t realBase = 0;  // the real moment of virtual time 0; moves on by time never granted
  std::int64_t sliceEnd = 0;  // real micros: the slice ends here unless input comes first
  std::int64_t frameMicros = DefaultFrameMicros;
};

// The steps of a slice's end as one host does them. Real moments are the
// host's monotonic microseconds.
class SliceSteps {
 public:
  virtual std::int64_t RealNow() = 0;
  // The input that came during the slice, handed to the game in order.
  virtual void DeliverInput(Machine& pc) = 0;
  // What the player sees and hears changed since the last present.
  virtual void Present(Machine& pc, std::int64_t now) = 0;
  // The real moment to sleep until: the slice's end, or sooner (a present
  // that waits for its display frame).
  virtual std::int64_t WakeMoment(const Machine& pc, std::int64_t sliceEnd) {
    (void)pc;
    return sliceEnd;
  }
  // Sleeps until the real moment, or until input comes sooner.
  virtual void SleepUntil(std::int64_t moment) = 0;
  // The virtual moment the grant may not pass (a replay's next input).
  virtual std::int64_t GrantLimit() { return std::numeric_limits<std::int64_t>::max(); }
  // The player has left the game (see away.h): no time is granted.
  virtual bool Away() { return false; }
  // The host may sleep until input comes while the game only waits for it
  // (nothing to present, no replay, nothing of the host's own timed).
  virtual bool MayRest(const Machine& pc) {
    (void)pc;
    return false;
  }

 protected:
  ~SliceSteps() = default;
};

// A host that sleeps until input comes (the player away, or a game that
// only waits for input) still wakes this often, to hear a stop signal.
constexpr std::int64_t LongestRestMicros = 500000;

// Ends a slice on a host that follows real time: called as the clock's
// outOfTime. Away, or while the game only waits for input, the host sleeps
// until input comes and grants no time: the real time meanwhile is time the
// PC never sees.
void EndSlice(RealTimeSlices& slices, VirtualClock& clock, Machine& pc, SliceSteps& steps);

// A present of what the player sees: only when it changed (the shown
// pixels, the palette, a drawn cursor's place), at most once a display
// frame.
struct Presenter {
  Frame frame;  // what the monitor shows, as last presented
  ShownPicture shown;
  bool redraw = true;  // the host needs the whole frame, whatever changed
  std::int64_t nextPresent = 0;
  std::int64_t frameMicros = DefaultFrameMicros;
};

struct PresentNow {
  bool due = false;    // present now
  PixelRect changed;   // the part of frame that changed
  bool whole = false;  // present the whole frame (the host asked for a redraw)
};

// What to present at the real moment now; frame holds the picture once due.
PresentNow TakePresent(Presenter& presenter, const Machine& pc, std::int64_t now);
// The moment to wake at the end of a slice: its end, or the next display
// frame when a present waits for it.
std::int64_t PresentWake(const Presenter& presenter, const Machine& pc, std::int64_t sliceEnd);

}  // namespace kelvarin
