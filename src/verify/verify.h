// Checks a recording: replays it headless, as fast as the machine goes, and
// holds what the replay ends on against the recording's `# end` notes (the
// exit code, the play state, the page digests, the score file's digest).
#pragma once

#include <iosfwd>
#include <string>

#include "platform/disk.h"

namespace kelvarin {

// The exit codes of a verification.
constexpr int Verified = 0;
constexpr int NotVerified = 1;  // a note differs, or the recording is cut short or damaged
constexpr int NoRecording = 2;  // the file cannot be read, or is no recording

// Replays the recording at path with the resource files of disk, starting
// from the score file startScores (empty: none, as in a fresh folder); the
// game's score file is kept in a folder of its own for the replay, so no
// table of the player's is touched. Prints "verified: ..." on out, or on err
// what differs and where; the exit code.
int VerifyRecording(const std::string& path, Disk disk, const std::string& startScores,
                    std::ostream& out, std::ostream& err);

}  // namespace kelvarin
