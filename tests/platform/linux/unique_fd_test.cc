// UniqueFd: one owner per descriptor, closed once at the owner's end.
#include "platform/linux/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tolvane::linux_test {
namespace {

using platform::linux_os::UniqueFd;

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

TEST(UniqueFdTest, TheLastOwnerClosesTheDescriptorOnce) {
  int fd = -1;
  {
    UniqueFd first(open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(first.IsValid());
    fd = first.get();
    UniqueFd second(std::move(first));
    EXPECT_FALSE(first.IsValid());
    EXPECT_EQ(second.get(), fd);
    UniqueFd third;
    third = std::move(second);
    EXPECT_TRUE(IsOpen(fd));
  }
  EXPECT_FALSE(IsOpen(fd));
}

TEST(UniqueFdTest, ReleaseHandsItOverAndResetClosesTheOldOne) {
  UniqueFd owner(open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int released = owner.Release();
  EXPECT_FALSE(owner.IsValid());
  EXPECT_TRUE(IsOpen(released));
  owner.Reset(released);
  owner.Reset(open("/dev/null", O_RDONLY | O_CLOEXEC));
  EXPECT_FALSE(IsOpen(released));
  EXPECT_TRUE(owner.Close().IsOk());
  EXPECT_FALSE(owner.IsValid());
  EXPECT_TRUE(owner.Close().IsOk());  // nothing held: nothing to close
}

TEST(UniqueFdTest, ACloseThatFailsSaysWhy) {
  // A number that is no open descriptor, as one closed behind the owner's back would be.
  UniqueFd owner(open("/dev/null", O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(close(owner.get()), 0);
  const Status closed = owner.Close();
  EXPECT_FALSE(closed.IsOk());
  EXPECT_EQ(closed.Code(), EBADF);
  EXPECT_FALSE(owner.IsValid());
}

}  // namespace
}  // namespace tolvane::linux_test
