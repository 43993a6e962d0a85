// StatFileCache: files kept open between rounds, re-read from the start, closed once unused.
#include "platform/linux/stat_file_cache.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "fakes/temp_folder.h"

// Reads small files through StatFileCache and counts what it still holds open. The fixture's tests
// write files in a temporary folder and name them relative to its descriptor; the key, not the
// name, tells the cache which kept file is meant. BeginRound marks the passing of time, and only
// there do idle files get closed in these tests. The last test does the same with a real process.
extern char** environ;

namespace tolvane::linux_test {
namespace {

using platform::linux_os::StatFileCache;

class StatFileCacheTest : public testing::Test {
 protected:
  StatFileCacheTest() : dir_fd_(open(dir_.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~StatFileCacheTest() override { close(dir_fd_); }

  void Write(const std::string& name, const std::string& text) {
    // Truncating keeps the same inode, so a descriptor opened earlier sees the new text. The
    // temporary stream closes at the end of the statement, which flushes the text before a Read
    // can follow.
    std::ofstream(dir_.File(name), std::ios::trunc) << text;
  }
  std::string Read(StatFileCache& cache, uint64_t key, const std::string& name) {
    ssize_t n = cache.Read(key, dir_fd_, name.c_str(), buffer_, sizeof buffer_);
    return n < 0 ? "error " + std::to_string(-n) : std::string(buffer_, static_cast<size_t>(n));
  }

  // Must stay above dir_fd_: members are initialized in this order, and dir_fd_ opens this
  // folder's path.
  fakes::TempFolder dir_;
  int dir_fd_;
  char buffer_[64];
};

TEST_F(StatFileCacheTest, KeptFileIsReadFromItsStartEachTime) {
  StatFileCache cache(8);
  Write("a", "1 (a) S");
  EXPECT_EQ(Read(cache, 1, "a"), "1 (a) S");
  EXPECT_EQ(cache.OpenFiles(), 1u);
  Write("a", "1 (a) D");  // the same file, new contents
  EXPECT_EQ(Read(cache, 1, "a"), "1 (a) D");
  EXPECT_EQ(cache.OpenFiles(), 1u);
}

TEST_F(StatFileCacheTest, KeepsNoMoreThanItsBudget) {
  StatFileCache cache(1);
  Write("a", "a");
  Write("b", "b");
  EXPECT_EQ(Read(cache, 1, "a"), "a");
  // The budget limits what is kept, not what can be read: the second file still gives its text
  // while the count stays at one.
  EXPECT_EQ(Read(cache, 2, "b"), "b");
  EXPECT_EQ(cache.OpenFiles(), 1u);
  EXPECT_EQ(Read(cache, 2, "b"), "b");
  EXPECT_EQ(Read(cache, 3, "missing"), "error " + std::to_string(ENOENT));
}

TEST_F(StatFileCacheTest, FileNotReadForARoundIsClosed) {
  StatFileCache cache(8);
  Write("a", "a");
  Write("b", "b");
  cache.BeginRound();
  Read(cache, 1, "a");
  Read(cache, 2, "b");
  cache.BeginRound();
  Read(cache, 1, "a");
  EXPECT_EQ(cache.OpenFiles(), 2u);
  // The second round read only "a", so the start of the third closes "b".
  cache.BeginRound();
  EXPECT_EQ(cache.OpenFiles(), 1u);
}

TEST_F(StatFileCacheTest, FileStaysOpenUntilIdleRoundsWithoutARead) {
  StatFileCache cache(8, 3);
  Write("a", "a");
  cache.BeginRound();
  Read(cache, 1, "a");
  for (int idle = 0; idle < 3; ++idle) {
    cache.BeginRound();
    EXPECT_EQ(cache.OpenFiles(), 1u) << idle << " rounds without a read";
  }
  Read(cache, 1, "a");  // read again after two rounds without: kept on
  for (int idle = 0; idle < 3; ++idle) cache.BeginRound();
  EXPECT_EQ(cache.OpenFiles(), 1u);
  // The fourth start since the last read closes the file; the three before it did not, as the
  // round just begun is not yet counted as idle.
  cache.BeginRound();
  EXPECT_EQ(cache.OpenFiles(), 0u) << "three rounds without a read";
}

// On the real /proc: a kept stat file of a process that has ended reads as an error, never as
// the line of whatever has the identifier now.
TEST(StatFileCacheLiveTest, EndedProcessReadsAsGone) {
  pid_t child = 0;
  std::string program = "/bin/sleep";
  std::string seconds = "30";
  char* argv[] = {program.data(), seconds.data(), nullptr};
  ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
  int proc_fd = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string path = std::to_string(child) + "/stat";
  StatFileCache cache(8);
  char buffer[512];
  const uint64_t key = StatFileCache::ProcessKey(static_cast<uint32_t>(child));
  EXPECT_GT(cache.Read(key, proc_fd, path.c_str(), buffer, sizeof buffer), 0);
  EXPECT_EQ(cache.OpenFiles(), 1u);

  kill(child, SIGKILL);
  // A killed child stays in /proc as a zombie until it is waited for, so the read must come after
  // this.
  waitpid(child, nullptr, 0);
  EXPECT_LT(cache.Read(key, proc_fd, path.c_str(), buffer, sizeof buffer), 0);
  EXPECT_EQ(cache.OpenFiles(), 0u);
  close(proc_fd);
}

}  // namespace
}  // namespace tolvane::linux_test
