/*
 * Ends a slice and decides what is presented when. EndSlice delivers input before presenting, then
 * either rests or sleeps and grants the real time that passed. TakePresent and PresentWake share
 * one Presenter: the first takes a change once its frame is due, the second shortens the sleep
 * while one waits.
 */
#include "hosts/common/real_time_slice.h"

#include <algorithm>

#include "hosts/common/away.h"
#include "platform/machine.h"

namespace kelvarin {

void EndSlice(RealTimeSlices& slices, VirtualClock& clock, Machine& pc, SliceSteps& steps) {
  steps.DeliverInput(pc);
  const std::int64_t now = steps.RealNow();
  steps.Present(pc, now);
  if (steps.Away() || (WaitsForInputOnly(clock) && steps.MayRest(pc))) {
    steps.SleepUntil(now + LongestRestMicros);
    GrantUnlessAway(clock, slices.realBase, steps.RealNow(), true);
    return;
  }
  // A slice that input cut short keeps its end, so frequent input does not push the frame back.
  if (now >= slices.sliceEnd) slices.sliceEnd = now + slices.frameMicros;
  steps.SleepUntil(steps.WakeMoment(pc, slices.sliceEnd));
  GrantRealTime(clock, slices.realBase, steps.RealNow());
  // The limit never pulls the grant below the time the game has already used.
  clock.granted = std::max(clock.now, std::min(clock.granted, steps.GrantLimit()));
}

PresentNow TakePresent(Presenter& presenter, const Machine& pc, std::int64_t now) {
  if (now < presenter.nextPresent) return {};
  if (presenter.frame.empty()) RenderFrame(pc.surface, pc.mouse, presenter.frame);
  // TakeChanges marks what differs as shown, so it runs only after the time test: taken earlier, a
  // change would be forgotten unpresented.
  const PixelRect changed = TakeChanges(presenter.shown, pc.surface, pc.mouse);
  if (IsEmpty(changed) && !presenter.redraw) return {};
  RenderFrameArea(pc.surface, pc.mouse, changed, presenter.frame);
  const PresentNow present{true, changed, presenter.redraw};
  presenter.redraw = false;
  presenter.nextPresent = now + presenter.frameMicros;
  return present;
}

std::int64_t PresentWake(const Presenter& presenter, const Machine& pc, std::int64_t sliceEnd) {
  const bool waiting = presenter.redraw || MayHaveChanged(presenter.shown, pc.surface, pc.mouse);
  return waiting ? std::min(sliceEnd, presenter.nextPresent) : sliceEnd;
}

}  // namespace kelvarin
