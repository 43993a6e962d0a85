// InstanceLock between real processes: one holder per set of files, its process id, the show
// request, and a lock that dies with its holder.
#include "platform/linux/instance_lock.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "fakes/temp_folder.h"

namespace tolvane::linux_test {
namespace {

using platform::InstanceClaim;
using platform::linux_os::InstanceLock;
using Outcome = InstanceClaim::Outcome;

// A child process that claims the files, tells the parent the outcome as one byte and then
// runs serve() (which may answer more bytes) until it is killed.
class Holder {
 public:
  Holder(const std::string& settings_path, const std::function<void(InstanceLock&, int)>& serve) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      InstanceLock lock;
      const char outcome =
          static_cast<char>('0' + static_cast<int>(lock.Claim(settings_path).outcome));
      (void)!write(fds[1], &outcome, 1);
      serve(lock, fds[1]);
      for (;;) pause();
    }
    close(fds[1]);
    answers_ = fds[0];
  }
  ~Holder() {
    Kill();
    if (answers_ >= 0) close(answers_);
  }
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // The next byte the child answers, or 0 after a generous limit.
  char Next() {
    pollfd ready{answers_, POLLIN, 0};
    char byte = 0;
    if (poll(&ready, 1, 20000) == 1 && read(answers_, &byte, 1) == 1) return byte;
    return 0;
  }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int answers_ = -1;
};

const char kOurs = '0' + static_cast<int>(Outcome::kOurs);

void Idle(InstanceLock&, int) {}

TEST(InstanceLockTest, SecondClaimNamesTheHolderUntilItDies) {
  fakes::TempFolder dir;
  const std::string settings = dir.File("Tolvane.ini");
  Holder holder(settings, Idle);
  ASSERT_EQ(holder.Next(), kOurs);

  const std::string lock_file = dir.File(".Tolvane.ini.lock");
  struct stat st {};
  ASSERT_EQ(lstat(lock_file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(fakes::FileBytes(lock_file), std::to_string(holder.Pid()) + "\n");

  // Also by another path to the same folder.
  const std::string other_path = dir.File("other");
  ASSERT_EQ(symlink(dir.Path().c_str(), other_path.c_str()), 0);
  for (const std::string& path : {settings, other_path + "/Tolvane.ini"}) {
    InstanceLock second;
    const InstanceClaim claim = second.Claim(path);
    EXPECT_EQ(claim.outcome, Outcome::kTaken) << path;
    EXPECT_EQ(claim.holder, holder.Pid()) << path;
  }

  // Killed, the holder leaves its lock file behind, but no lock: the next claim is ours.
  holder.Kill();
  InstanceLock next;
  EXPECT_EQ(next.Claim(settings).outcome, Outcome::kOurs);
  EXPECT_EQ(fakes::FileBytes(lock_file), std::to_string(getpid()) + "\n");
}

TEST(InstanceLockTest, LinkInPlaceOfTheLockFileIsNotFollowed) {
  fakes::TempFolder dir;
  fakes::TempFolder elsewhere;
  const std::string target = elsewhere.File("passwd");
  std::ofstream(target) << "root:x:0:0::/root:/bin/sh\n";
  ASSERT_EQ(symlink(target.c_str(), dir.File(".Tolvane.ini.lock").c_str()), 0);
  InstanceLock lock;
  const InstanceClaim claim = lock.Claim(dir.File("Tolvane.ini"));
  EXPECT_EQ(claim.outcome, Outcome::kRefused);
  EXPECT_NE(claim.why.Message().find("it is a symbolic link"), std::string::npos)
      << claim.why.Message();
  EXPECT_EQ(fakes::FileBytes(target), "root:x:0:0::/root:/bin/sh\n");
}

TEST(InstanceLockTest, HardLinkInPlaceOfTheLockFileIsNotWritten) {
  fakes::TempFolder dir;
  const std::string target = dir.File("passwd");
  std::ofstream(target) << "root:x:0:0::/root:/bin/sh\n";
  ASSERT_EQ(link(target.c_str(), dir.File(".Tolvane.ini.lock").c_str()), 0);
  InstanceLock lock;
  EXPECT_EQ(lock.Claim(dir.File("Tolvane.ini")).outcome, Outcome::kOurs);
  EXPECT_EQ(fakes::FileBytes(target), "root:x:0:0::/root:/bin/sh\n");
}

// The runtime folder of a test: this user's, closed to others, named in XDG_RUNTIME_DIR.
class RuntimeFolder {
 public:
  RuntimeFolder() {
    chmod(dir_.Path().c_str(), 0700);
    const char* old = getenv("XDG_RUNTIME_DIR");
    if (old) old_ = old;
    had_ = old != nullptr;
    setenv("XDG_RUNTIME_DIR", dir_.Path().c_str(), 1);
  }
  ~RuntimeFolder() {
    if (had_) {
      setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
  const fakes::TempFolder& Dir() const { return dir_; }

 private:
  fakes::TempFolder dir_;
  std::string old_;
  bool had_ = false;
};

// The holder listens and answers 'y' for each show request it accepts, 'n' for a refused one.
void Listen(InstanceLock& lock, int answers) {
  const int fd = lock.ListenForShow();
  const char listening = fd >= 0 ? 'l' : '-';
  (void)!write(answers, &listening, 1);
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, -1) != 1) continue;
    const char answer = lock.AcceptShow() ? 'y' : 'n';
    (void)!write(answers, &answer, 1);
  }
}

TEST(InstanceLockTest, ShowRequestReachesTheHolder) {
  RuntimeFolder runtime;
  fakes::TempFolder dir;
  Holder holder(dir.File("Tolvane.ini"), Listen);
  ASSERT_EQ(holder.Next(), kOurs);
  ASSERT_EQ(holder.Next(), 'l');

  InstanceLock second;
  ASSERT_EQ(second.Claim(dir.File("Tolvane.ini")).outcome, Outcome::kTaken);
  EXPECT_TRUE(second.AskToShow());
  EXPECT_EQ(holder.Next(), 'y');
}

TEST(InstanceLockTest, ShowRequestOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can connect as another user";
  RuntimeFolder runtime;
  fakes::TempFolder dir;
  // The socket open to all (no umask), so that only the holder's own check keeps a stranger out.
  Holder holder(dir.File("Tolvane.ini"), [](InstanceLock& lock, int answers) {
    umask(0);
    Listen(lock, answers);
  });
  ASSERT_EQ(holder.Next(), kOurs);
  ASSERT_EQ(holder.Next(), 'l');
  ASSERT_EQ(runtime.Dir().Entries().size(), 1u);
  // The closed runtime folder would keep the stranger out before the socket does: a second name
  // for the socket in an open folder lets it reach the socket itself.
  fakes::TempFolder open_folder;
  ASSERT_EQ(chmod(open_folder.Path().c_str(), 0755), 0);
  const std::string reachable = open_folder.File("s");
  ASSERT_EQ(link(runtime.Dir().File(*runtime.Dir().Entries().begin()).c_str(), reachable.c_str()),
            0);

  const pid_t stranger = fork();
  if (stranger == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    reachable.copy(address.sun_path, sizeof address.sun_path - 1);
    _exit(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : 2);
  }
  int status = 0;
  waitpid(stranger, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(holder.Next(), 'n');
}

}  // namespace
}  // namespace tolvane::linux_test
