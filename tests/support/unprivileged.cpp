#include "support/unprivileged.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace kelvarin::testing {

void LendFolder(const std::string& folder) {
  if (geteuid() != 0) return;
  ASSERT_EQ(chown(folder.c_str(), UnprivilegedId, UnprivilegedId), 0) << folder;
}

void AsUnprivilegedUser(const std::function<void()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(UnprivilegedId) != 0 ||
                           setuid(UnprivilegedId) != 0)) {
      std::fprintf(stderr, "could not give up root\n");
      _exit(2);
    }
    body();
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the part run as an unprivileged user failed (status " << status << ")";
}

}  // namespace kelvarin::testing
