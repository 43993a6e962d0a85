// The Linux layer's own files where something odd stands in their place: a log with a second
// name, a lock file that is no regular file.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "fakes/temp_folder.h"
#include "platform/linux/file_appender.h"
#include "platform/linux/instance_lock.h"

namespace tolvane::linux_test {
namespace {

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Root may write every file: a second name for a file elsewhere, put in the log's place by anyone
// who may create files in its folder, must not take the records there.
TEST(OddLogFileTest, HardLinkIsRefusedForRootLikeASymbolicLink) {
  if (geteuid() != 0) GTEST_SKIP() << "only root's writes reach every file";
  fakes::TempFolder dir;
  fakes::TempFolder elsewhere;
  const std::string path = dir.File("Tolvane.csv");
  const std::string other = elsewhere.File("shadow");
  Write(other, "root:x:0:0::/root:/bin/sh\n");
  ASSERT_EQ(link(other.c_str(), path.c_str()), 0);
  platform::linux_os::PosixFileAppender files;
  const Status result = files.Append(path, "Start, [t] ,a\r\n");
  EXPECT_FALSE(result.IsOk());
  EXPECT_EQ(result.Message(), "it is a hard link (the file has another name too)");
  EXPECT_EQ(fakes::FileBytes(other), "root:x:0:0::/root:/bin/sh\n");
}

// What may stand in the lock file's place instead of a regular file: no lock held on it would
// keep a second copy off, so the claim is refused and nothing is made or written through it.
struct LockCase {
  std::string name;
  std::function<bool(const std::string& path, const std::string& target)> make;
  std::string kind;
};

class OddLockFileTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(OddLockFileTest, RefusesTheClaim) {
  fakes::TempFolder dir;
  fakes::TempFolder elsewhere;
  const std::string lock_file = dir.File(".Tolvane.ini.lock");
  const std::string target = elsewhere.File("passwd");
  Write(target, "root:x:0:0::/root:/bin/sh\n");
  ASSERT_TRUE(GetParam().make(lock_file, target));
  struct stat before {};
  ASSERT_EQ(lstat(lock_file.c_str(), &before), 0);

  platform::linux_os::InstanceLock lock;
  const platform::InstanceClaim claim = lock.Claim(dir.File("Tolvane.ini"));
  EXPECT_EQ(claim.outcome, platform::InstanceClaim::Outcome::kRefused);
  EXPECT_EQ(claim.why.Message(), lock_file + ": it is " + GetParam().kind + ", not a regular file");

  struct stat after {};
  ASSERT_EQ(lstat(lock_file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(fakes::FileBytes(target), "root:x:0:0::/root:/bin/sh\n");
  EXPECT_EQ(elsewhere.Entries(), std::set<std::string>{"passwd"});
  EXPECT_EQ(dir.Entries(), std::set<std::string>{".Tolvane.ini.lock"});
}

bool Socket(const std::string& path, const std::string&) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool bound =
      fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) close(fd);
  return bound;
}

INSTANTIATE_TEST_SUITE_P(
    InPlaceOfTheLockFile, OddLockFileTest,
    ::testing::Values(LockCase{"LinkToAFile",
                               [](const std::string& path, const std::string& target) {
                                 return symlink(target.c_str(), path.c_str()) == 0;
                               },
                               "a symbolic link"},
                      LockCase{"DanglingLink",  // following it would make the file it names
                               [](const std::string& path, const std::string& target) {
                                 return symlink((target + "-new").c_str(), path.c_str()) == 0;
                               },
                               "a symbolic link"},
                      LockCase{"Folder",
                               [](const std::string& path, const std::string&) {
                                 return mkdir(path.c_str(), 0700) == 0;
                               },
                               "a folder"},
                      LockCase{"Fifo",
                               [](const std::string& path, const std::string&) {
                                 return mkfifo(path.c_str(), 0600) == 0;
                               },
                               "a FIFO"},
                      LockCase{"Socket", Socket, "a socket"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tolvane::linux_test
