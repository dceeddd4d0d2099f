/*
 * Lets a test that runs as root do part of its work as a user whom file permissions bind.
 * LendFolder and ReachableCopy prepare files with root's powers, so they come before
 * AsUnprivilegedUser. What its body changes in memory stays in the child; only the exit status
 * comes back.
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace kelvarin::testing {

void LendFolder(const std::string& folder) {
  if (geteuid() != 0) return;
  ASSERT_EQ(chown(folder.c_str(), UnprivilegedId, UnprivilegedId), 0) << folder;
}

namespace {

// Every folder on the way to path may be passed through by the unprivileged
// user.
bool Reachable(const std::filesystem::path& path) {
  if (geteuid() != 0) return true;
  for (std::filesystem::path folder = std::filesystem::absolute(path);;
       folder = folder.parent_path()) {
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) return false;
    // A folder of mode 0700 passes when it is lent, and fails when another user owns it.
    if ((status.st_mode & S_IXOTH) == 0 && status.st_uid != UnprivilegedId) return false;
    if (folder == folder.root_path()) return true;
  }
}

}  // namespace

std::string ReachableCopy(const std::filesystem::path& file, const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  if (!Reachable(folder)) return "";
  const fs::path copy = folder / file.filename();
  std::error_code error;
  fs::copy_file(file, copy, fs::copy_options::overwrite_existing, error);
  if (!error)
    fs::permissions(copy,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    error);
  return error ? "" : copy.string();
}

void AsUnprivilegedUser(const std::function<void()>& body) {
  // Otherwise the child would inherit unwritten output and print it a second time.
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The user id goes last: without root the groups could no longer be changed.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(UnprivilegedId) != 0 ||
                           setuid(UnprivilegedId) != 0)) {
      std::fprintf(stderr, "could not give up root\n");
      _exit(2);
    }
    body();
    std::fflush(nullptr);
    // _exit keeps the child from running the rest of the test program.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the part run as an unprivileged user failed (status " << status << ")";
}

}  // namespace kelvarin::testing
