// Hostile things at the names the game reads and writes. Fault: where a
// picture, a font or the score file should be there is a folder, a FIFO
// (with a writer waiting to hand it a good file), a link to /dev/zero, a
// link to /dev/null, a device node of its own (when the tests run as root),
// a sparse file of 8 GB, or a good file padded one byte past the longest
// its format takes; where the score file is rewritten, a link to a file, a
// link to a device, a device node, a FIFO, a folder or a link to nothing.
// Expected: every reader refuses what is no regular file at once, without
// waiting for a writer, and a file over its format's cap as that format's
// bad file, reading none of it; a replacement writes over a regular file
// or where nothing is, follows a link to a regular file and replaces the
// target where it lies, and refuses everything else, leaving it as it
// stood. All of it as root and as a user without root's powers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/pcx.h"
#include "platform/surface.h"
#include "scores/score_file.h"
#include "support/files.h"
#include "support/test_game.h"
#include "support/unprivileged.h"
#include "text/GETFONT.h"

namespace kelvarin::testing {
namespace {

namespace fs = std::filesystem;

// What may stand at a name: the hostile things, and for a replacement the
// good ones too.
enum class Thing {
  Nothing,
  File,
  LinkToFile,
  LinkToNothing,
  Folder,
  Fifo,
  LinkToZero,
  LinkToNull,
  DeviceNode,
  Sparse,
  PastTheCap
};

constexpr const char* Target = "synced/target";  // where a link to a file leads

struct Hostile {
  const char* what;
  Thing thing;
};

const Hostile Things[] = {
    {"a folder", Thing::Folder},
    {"a FIFO with a writer waiting", Thing::Fifo},
    {"a link to /dev/zero", Thing::LinkToZero},
    {"a link to /dev/null", Thing::LinkToNull},
    {"a device node", Thing::DeviceNode},
    {"a sparse file of 8 GB", Thing::Sparse},
    {"a good file one byte past the cap", Thing::PastTheCap},
};

std::string BuiltFile(const std::string& name) {
  return FileBytes((fs::path(KELVARIN_GAME_DIR) / name).string());
}

// Ten records of "B": a table any reader would take.
std::string GoodTable() {
  TopTen table;
  for (ScoreRecord& record : table) record = {"B", " 50", " 1", "01-01-2000", 50};
  return ScoreFileBytes(table);
}

// One hostile thing at a path, and what it takes to clear it away: a FIFO's
// writer waits in its open for a reader; once the reader under test has
// had its chance, the writer is let go.
class Placed {
 public:
  // False when it cannot be made here (a device node needs root).
  bool Make(Thing thing, const fs::path& path, const std::string& good, std::size_t cap = 0) {
    path_ = path;
    std::error_code error;
    fs::create_directory("synced");
    switch (thing) {
      case Thing::Nothing:
        return true;
      case Thing::File:
        WriteBytes(path.string(), good);
        return true;
      case Thing::LinkToFile:
        WriteBytes(Target, good);
        fs::create_symlink(fs::absolute(Target), path, error);
        return !error;
      case Thing::LinkToNothing:
        fs::create_symlink("synced/missing", path, error);
        return !error;
      case Thing::Folder:
        return fs::create_directory(path, error);
      case Thing::LinkToZero:
        fs::create_symlink("/dev/zero", path, error);
        return !error;
      case Thing::LinkToNull:
        fs::create_symlink("/dev/null", path, error);
        return !error;
      case Thing::DeviceNode:
        return geteuid() == 0 && mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
      case Thing::Sparse:
        WriteBytes(path.string(), good);
        fs::resize_file(path, 8ULL << 30, error);
        return !error;
      case Thing::PastTheCap:
        WriteBytes(path.string(), good + std::string(cap + 1 - good.size(), '\0'));
        return true;
      case Thing::Fifo:
        if (mkfifo(path.c_str(), 0666) != 0) return false;
        writer_ = std::thread([path, good] {
          const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
          if (fd < 0) return;
          (void)!write(fd, good.data(), good.size());
          close(fd);
        });
        return true;
    }
    return false;
  }
  ~Placed() {
    if (writer_.joinable()) {
      const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      writer_.join();
      if (fd >= 0) close(fd);
    }
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    fs::remove_all("synced", ignored);
  }

 private:
  fs::path path_;
  std::thread writer_;
};

// Each reader meets each hostile thing: a good file of its format would be
// read, so the thing is refused only when the reader refuses it.
struct Reader {
  const char* name;
  std::string good;  // what the FIFO's writer and the padded files hold
  std::size_t cap;   // the longest file of its format
  std::function<void(const Hostile&)> expectRefused;
};

constexpr std::size_t PictureCap = 256 * 1024;
constexpr std::size_t FontCap = 32757;
constexpr std::size_t ScoreFileCap = 8192;

const char* const Name = "HOSTILE.JFT";  // a font's name; the other readers take it as it is

std::vector<Reader> Readers() {
  return {
      {"the picture loader", BuiltFile("KELVARIN.OV1"), PictureCap,
       [](const Hostile& hostile) {
         Surface surface;
         int error = 12345;
         LoadPcx(surface, Name, 0, 0, error);
         const bool nothingDrawn = std::all_of(surface.pages[0].begin(), surface.pages[0].end(),
                                               [](std::uint8_t pixel) { return pixel == 0; });
         EXPECT_TRUE(nothingDrawn) << hostile.what;
         const int expected = hostile.thing == Thing::Folder ? EISDIR
                              : hostile.thing == Thing::Sparse || hostile.thing == Thing::PastTheCap
                                  ? -2
                                  : ENODEV;
         EXPECT_EQ(error, expected) << hostile.what;
         const bool aFile = hostile.thing == Thing::Sparse || hostile.thing == Thing::PastTheCap;
         EXPECT_EQ(FileExists(Name), aFile ? -1 : 0) << hostile.what << ": only a file is there";
       }},
      {"the font loader", BuiltFile("KELVARIN.JFT"), FontCap,
       [](const Hostile& hostile) {
         FontStore store = EmptyFontStore();
         int number = -1, error = 0;
         GetFont(store, "hostile", number, error);
         EXPECT_EQ(number, 0) << hostile.what;
         EXPECT_NE(error, 0) << hostile.what;
         EXPECT_EQ(store, EmptyFontStore()) << hostile.what << ": nothing read";
       }},
      {"the score file", GoodTable(), ScoreFileCap,
       [](const Hostile& hostile) {
         Disk disk;
         disk.elsewhere[ScoreFile] = Name;
         for (const ScoreRecord& record : ReadScoreFile(disk))
           EXPECT_EQ(record.name, "___") << hostile.what << ": no record of it read";
       }},
  };
}

void ReadEveryHostileThing() {
  for (const Reader& reader : Readers())
    for (const Hostile& hostile : Things) {
      SCOPED_TRACE(std::string(reader.name) + ", " + hostile.what);
      Placed placed;
      if (!placed.Make(hostile.thing, Name, reader.good, reader.cap)) continue;
      reader.expectRefused(hostile);
    }
}

class HostileFilesTest : public ::testing::Test {
 protected:
  // A FIFO's writer may write after the reader has refused it and gone.
  void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }
  CurrentTempFolder folder;
};

TEST_F(HostileFilesTest, EveryReaderRefusesWhatIsNoFileOfItsFormat) { ReadEveryHostileThing(); }

TEST_F(HostileFilesTest, EveryReaderRefusesWhatIsNoFileOfItsFormatForAnyUser) {
  LendFolder(folder.Path().string());
  AsUnprivilegedUser(ReadEveryHostileThing);
}

// What stands at the name before a replacement, and whether it is to be
// replaced.
struct Replacement {
  const char* what;
  Thing before;
  bool replaced;
};

const Replacement Replacements[] = {
    {"nothing", Thing::Nothing, true},
    {"a regular file", Thing::File, true},
    {"a link to a regular file", Thing::LinkToFile, true},
    {"a link to /dev/null", Thing::LinkToNull, false},
    {"a device node", Thing::DeviceNode, false},
    {"a FIFO", Thing::Fifo, false},
    {"a folder", Thing::Folder, false},
    {"a link to nothing", Thing::LinkToNothing, false},
};

fs::file_type TypeOf(const std::string& name) { return fs::symlink_status(name).type(); }

void ReplaceOverEveryThing() {
  for (const Replacement& r : Replacements) {
    SCOPED_TRACE(r.what);
    const std::string name = "KELVARIN.SCR";
    Placed placed;
    if (!placed.Make(r.before, name, "old")) continue;
    const fs::file_type type = TypeOf(name);
    std::string problem;
    EXPECT_EQ(ReplaceFile(name, "new", &problem), r.replaced) << problem;
    EXPECT_EQ(problem.empty(), r.replaced) << problem;
    if (r.before == Thing::LinkToFile) {
      EXPECT_EQ(TypeOf(name), fs::file_type::symlink) << "the link stays";
      EXPECT_EQ(FileBytes(Target), "new") << "its target is replaced where it lies";
    } else if (r.replaced) {
      EXPECT_EQ(FileBytes(name), "new");
    } else {
      EXPECT_EQ(TypeOf(name), type) << "left as it stood";
    }
    if (r.before == Thing::LinkToNull) {
      std::error_code error;
      EXPECT_EQ(fs::read_symlink(name, error), "/dev/null");
    }
    EXPECT_FALSE(fs::exists("synced/missing")) << "nothing made where a link to nothing leads";
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator("synced"))
      if (entry.path() != Target) beside.push_back(entry.path().string());
    EXPECT_EQ(beside, std::vector<std::string>{}) << "nothing left beside the target";
  }
}

TEST_F(HostileFilesTest, AReplacementWritesOnlyOverARegularFileOrNothing) {
  ReplaceOverEveryThing();
}

TEST_F(HostileFilesTest, AReplacementWritesOnlyOverARegularFileOrNothingForAnyUser) {
  LendFolder(folder.Path().string());
  AsUnprivilegedUser(ReplaceOverEveryThing);
}

// A file made new refuses a name that is taken by anything, a link that
// leads nowhere included, and writes nothing where a link leads.
TEST_F(HostileFilesTest, ANewFileIsNeverMadeOverANameOrThroughALink) {
  fs::create_symlink("elsewhere", "taken");
  errno = 0;
  EXPECT_FALSE(CreateNewFile("taken", "bytes"));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_FALSE(fs::exists("elsewhere"));
  EXPECT_TRUE(CreateNewFile("free", "bytes"));
  EXPECT_EQ(FileBytes("free"), "bytes");
  EXPECT_FALSE(CreateNewFile("free", "again"));
  EXPECT_EQ(FileBytes("free"), "bytes");
}

}  // namespace
}  // namespace kelvarin::testing
