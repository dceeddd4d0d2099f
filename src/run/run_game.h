// Runs the game on a host and turns its end into the program's exit code:
// what every main does once it has chosen its host.
#pragma once

namespace kelvarin {

class Device;
class HeadlessDevice;
struct ProgramEnd;

// The exit code of an end, its message printed on the error stream.
int ExitCode(const ProgramEnd& end);

// Builds the emulated PC over host and plays until the program ends; the
// exit code of its end. harness, when
// given, is the same host as the headless harness, which reports the game's
// state and the end.
int RunGame(Device& host, HeadlessDevice* harness = nullptr);

}  // namespace kelvarin
