// Runs the game on a host and turns its end into the program's exit code:
// what every main does once it has chosen its host.
#pragma once

#include <functional>

#include "platform/disk.h"

namespace kelvarin {

class Device;
struct Game;
struct ProgramEnd;

// What a host that reports on the game (the harness, a recording) is told:
// the game once it is made, before it runs; the game and its exit code at
// the end.
struct GameWatch {
  std::function<void(Game&)> started;
  std::function<void(Game&, int code)> ended;
};

// The exit code of an end, its message printed on the error stream.
int ExitCode(const ProgramEnd& end);

// Builds the emulated PC over host, its files on disk, and plays until the
// program ends; the exit code of its end.
int RunGame(Device& host, const GameWatch& watch = {}, const Disk& disk = {});

}  // namespace kelvarin
