// Replacing a file as the score file is rewritten, call by call: the new
// bytes are written to a file beside it and reach the disk before that file
// takes the name, and the new name reaches the disk with its folder; a file
// that may not be written is never replaced.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/unprivileged.h"

extern char** environ;

namespace kelvarin::testing {
namespace {

constexpr const char* Name = "KELVARIN.SCR";
constexpr const char* Log = "calls.log";

// One noted call, its file descriptor turned back into the name it was
// opened by.
struct Call {
  std::string what;  // open, write, fsync, rename, close
  std::string path;  // the file it is about; for a rename, the old name
  std::string to;    // for a rename, the new name
  int result = 0;
};

std::vector<Call> ReadCalls(const std::string& log) {
  std::vector<Call> calls;
  std::map<int, std::string> open;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    Call call;
    words >> call.what;
    int fd = -1;
    if (call.what == "open") {
      words >> call.path >> fd;
      if (fd >= 0) open[fd] = call.path;
    } else if (call.what == "rename") {
      words >> call.path >> call.to >> call.result;
    } else {
      words >> fd >> call.result;
      call.path = open.count(fd) ? open[fd] : "";
      if (call.what == "close") open.erase(fd);
    }
    calls.push_back(call);
  }
  return calls;
}

// The program that replaces the file and the interposer, as the build made
// them.
struct Replacer {
  std::string program = KELVARIN_REPLACE_FILE;
  std::string library = KELVARIN_CALL_LOG_LIBRARY;
};

// The program that replaces the file, run with the interposer; its exit
// code.
int ReplaceWatched(const std::string& bytes, const Replacer& replacer = {}) {
  const std::string preload = "LD_PRELOAD=" + replacer.library;
  const std::string log = std::string("KELVARIN_CALL_LOG=") + Log;
  std::vector<std::string> env = {preload, log, "ASAN_OPTIONS=verify_asan_link_order=0"};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = replacer.program, name = Name, content = bytes;
  char* argv[] = {program.data(), name.data(), content.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Where the first call of that kind about that path stands, -1 if none.
int First(const std::vector<Call>& calls, const std::string& what, const std::string& path) {
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (calls[i].what == what && calls[i].path == path) return static_cast<int>(i);
  return -1;
}

int Last(const std::vector<Call>& calls, const std::string& what, const std::string& path) {
  for (std::size_t i = calls.size(); i-- > 0;)
    if (calls[i].what == what && calls[i].path == path) return static_cast<int>(i);
  return -1;
}

std::string Describe(const std::vector<Call>& calls) {
  std::string text;
  for (const Call& c : calls)
    text += c.what + " " + c.path + (c.to.empty() ? "" : " " + c.to) + "\n";
  return text;
}

// The calls of one replacement, in the order they must come.
void ExpectWriteSyncRenameSync(const std::vector<Call>& calls) {
  int renamed = -1;
  std::string temporary;
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (calls[i].what == "rename" && calls[i].to == Name) {
      renamed = static_cast<int>(i);
      temporary = calls[i].path;
    }
  ASSERT_GE(renamed, 0) << "no rename onto the name:\n" << Describe(calls);
  EXPECT_EQ(calls[static_cast<std::size_t>(renamed)].result, 0);
  EXPECT_NE(temporary, Name);
  const int written = Last(calls, "write", temporary);
  const int synced = Last(calls, "fsync", temporary);
  ASSERT_GE(written, 0) << "the new bytes were not written:\n" << Describe(calls);
  EXPECT_LT(written, synced) << "the new file was not synced after its last write:\n"
                             << Describe(calls);
  EXPECT_LT(synced, renamed) << "the new file was not synced before it took the name:\n"
                             << Describe(calls);
  const int folderSynced = Last(calls, "fsync", ".");
  EXPECT_GT(folderSynced, renamed) << "the folder was not synced after the rename:\n"
                                   << Describe(calls);
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  CurrentTempFolder folder;
};

TEST_F(ReplaceFileTest, NewFileIsWrittenSyncedRenamedAndItsFolderSynced) {
  ASSERT_EQ(ReplaceWatched("new table"), 0);
  ExpectWriteSyncRenameSync(ReadCalls(FileBytes(Log)));
  EXPECT_EQ(FileBytes(Name), "new table");
}

TEST_F(ReplaceFileTest, OldFileIsReplacedInTheSameOrder) {
  WriteBytes(Name, "old table");
  ASSERT_EQ(ReplaceWatched("new table"), 0);
  const std::vector<Call> calls = ReadCalls(FileBytes(Log));
  ExpectWriteSyncRenameSync(calls);
  EXPECT_EQ(First(calls, "open", Name), -1) << "the old file was opened:\n" << Describe(calls);
  EXPECT_EQ(FileBytes(Name), "new table");
}

// Root writes through missing write permissions, so the file is refused
// to a user without root's powers.
TEST_F(ReplaceFileTest, FileThatMayNotBeWrittenIsNeverRenamedOver) {
  // The build's programs may lie where that user cannot reach them (under
  // a private home folder): copies in a folder of the user's own run.
  TempFolder tools;
  LendFolder(tools.Path());
  const Replacer replacer{ReachableCopy(KELVARIN_REPLACE_FILE, tools.Path()),
                          ReachableCopy(KELVARIN_CALL_LOG_LIBRARY, tools.Path())};
  if (replacer.program.empty() || replacer.library.empty())
    GTEST_SKIP() << "cannot copy the replacing program and its interposer into " << tools.Path()
                 << " for the unprivileged user";
  WriteBytes(Name, "old table");
  ASSERT_EQ(chmod(Name, 0444), 0);
  LendFolder(folder.Path());
  AsUnprivilegedUser([&] {
    WriteBytes(Log, "");
    EXPECT_EQ(ReplaceWatched("new table", replacer), 1);
    const std::vector<Call> calls = ReadCalls(FileBytes(Log));
    for (const Call& call : calls) EXPECT_NE(call.what, "rename") << Describe(calls);
    EXPECT_EQ(FileBytes(Name), "old table");
    EXPECT_EQ(folder.Names().size(), 2u) << "something was left beside the file";
  });
}

}  // namespace
}  // namespace kelvarin::testing
