// The emulated PC as one aggregate: the surface, the input devices, the clock,
// the speaker, the character screen and the disk, over the host's Device.
#pragma once

#include "platform/character_screen.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/disk.h"
#include "platform/input.h"
#include "platform/speaker.h"
#include "platform/surface.h"

namespace kelvarin {

struct Machine {
  explicit Machine(Device& host) : device(host) { device.Attach(*this); }
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Device& device;
  Surface surface;
  KeyboardBuffer keyboard;
  MouseDriver mouse;
  Clock clock;
  Speaker speaker;
  CharacterScreen console;
  Disk disk;
};

}  // namespace kelvarin
