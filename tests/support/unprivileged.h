// Runs part of a test as a user without root's powers, so that a file or a
// folder without write permission really refuses writes, however the tests
// are run.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace kelvarin::testing {

// The user the body runs as when the tests run as root.
constexpr unsigned UnprivilegedId = 65534;

// Hands the folder to the unprivileged user (when the tests run as root),
// so that a body run by AsUnprivilegedUser may make and remove files there.
void LendFolder(const std::string& folder);

// A copy of the file in folder (lent as above), readable and runnable by
// everyone, for a body that runs a program of the build, which may lie
// where the unprivileged user cannot reach it; empty when it cannot be made
// or the folder itself lies out of that user's reach.
std::string ReachableCopy(const std::filesystem::path& file, const std::filesystem::path& folder);

// Runs the body in a child process that has given up root (the user and
// group UnprivilegedId, no supplementary groups); a user who is not root
// runs it as itself. The body's expectations are reported by the child, and
// the test fails when any of them failed or the child did not finish.
void AsUnprivilegedUser(const std::function<void()>& body);

}  // namespace kelvarin::testing
