// tolvane-console --every-program as root in a PID namespace of its own (a container's): the
// kernel's process events name the host's processes there, so it says so and takes the inotify
// wake-ups, which find the namespace's own short programs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/cn_proc.h>
#include <linux/connector.h>
#include <linux/netlink.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using tolvane::child_process::Eventually;
using tolvane::child_process::Read;
using tolvane::child_process::Spawn;
using tolvane::child_process::Wait;

// A listener of the process events in the host's namespaces, as a monitor of the host would be:
// while one listens, the kernel sends the events to every socket bound to them, also to one in a
// container that the kernel took no subscription from.
class HostListener {
 public:
  HostListener() {
    fd_ = socket(PF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_CONNECTOR);
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = CN_IDX_PROC;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    listening_ = Send(PROC_CN_MCAST_LISTEN);
  }
  ~HostListener() {
    if (listening_) Send(PROC_CN_MCAST_IGNORE);
    if (fd_ >= 0) close(fd_);
  }
  bool Listening() const { return listening_; }

 private:
  bool Send(uint32_t op) {
    alignas(nlmsghdr) char bytes[NLMSG_LENGTH(sizeof(cn_msg) + sizeof op)] = {};
    auto* header = reinterpret_cast<nlmsghdr*>(bytes);
    header->nlmsg_len = sizeof bytes;
    header->nlmsg_type = NLMSG_DONE;
    auto* message = static_cast<cn_msg*>(NLMSG_DATA(header));
    message->id = {CN_IDX_PROC, CN_VAL_PROC};
    message->len = sizeof op;
    std::memcpy(message->data, &op, sizeof op);
    return send(fd_, bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes);
  }

  int fd_ = -1;
  bool listening_ = false;
};

// The host's pid of the child of process pid (unshare --fork's child), 0 while it has none.
pid_t ChildOf(pid_t pid) {
  std::istringstream children(
      Read("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children"));
  pid_t child = 0;
  children >> child;
  return child;
}

class PidNamespaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "a PID namespace of its own and the events need root";
    if (std::system("/usr/bin/unshare --pid --fork --mount-proc /bin/true 2>/dev/null") != 0) {
      GTEST_SKIP() << "unshare --pid --fork --mount-proc does not work here";
    }
    // The programs of the tests that count every exec of the machine, one at a time.
    lock_ = open("/tmp/tolvane-exec-tests.lock", O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (lock_ >= 0) flock(lock_, LOCK_EX);
    dir_ = fs::temp_directory_path() / ("tolvane-pidns-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    fs::copy_file(TOLVANE_CONSOLE_BINARY, dir_ / "tolvane-console");
  }
  void TearDown() override {
    if (unshare_ > 0) {
      kill(unshare_, SIGKILL);  // its child, the namespace's PID 1, ends with it
      Wait(unshare_);
    }
    if (!dir_.empty()) fs::remove_all(dir_);
    if (lock_ >= 0) close(lock_);
  }

  fs::path dir_;
  pid_t unshare_ = -1;
  int lock_ = -1;
};

TEST_F(PidNamespaceTest, ItSaysSoAndTheInotifyWakeUpsFindTheNamespacesShortPrograms) {
  const HostListener host;
  ASSERT_TRUE(host.Listening());
  unshare_ = Spawn({"/usr/bin/unshare", "--pid", "--fork", "--mount-proc", "--kill-child",
                    (dir_ / "tolvane-console").string(), "--every-program"},
                   dir_ / "out.txt", dir_ / "err.txt");
  ASSERT_GT(unshare_, 0);
  ASSERT_TRUE(
      Eventually([&] { return Read(dir_ / "err.txt").find("every program") != std::string::npos; },
                 std::chrono::seconds(20)))
      << Read(dir_ / "err.txt");
  const std::string told = Read(dir_ / "err.txt");
  EXPECT_NE(told.find("an extra look at the new processes when an executable is opened"),
            std::string::npos)
      << told;
  EXPECT_NE(told.find("PID namespace of its own"), std::string::npos) << told;
  const pid_t tolvane = ChildOf(unshare_);
  ASSERT_GT(tolvane, 0);

  // Short programs inside the namespace, each one run by nsenter, one after another. A look
  // every half-second sees a program of 50 ms only one time in ten.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // past the first look
  constexpr int kPrograms = 20;
  std::vector<std::string> names;
  for (int i = 0; i < kPrograms; ++i) {
    names.push_back("tvns" + std::to_string(getpid()) + "x" + std::to_string(i));
    fs::copy_file("/bin/sleep", dir_ / "bin" / names.back());
    const pid_t pid = Spawn({"/usr/bin/nsenter", "--target", std::to_string(tolvane), "--pid",
                             "--mount", (dir_ / "bin" / names.back()).string(), "0.05"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(Wait(pid), 0);
  }
  const std::string out_path = (dir_ / "out.txt").string();
  const auto listed = [&] {
    const std::string out = Read(out_path);
    int count = 0;
    for (const std::string& name : names) {
      if (out.find("] " + name + "\n") != std::string::npos) ++count;
    }
    return count;
  };
  // At least half: a busy machine may let the waker's look come after a program ended.
  Eventually([&] { return listed() == kPrograms; }, std::chrono::seconds(5));
  std::printf("the inotify wake-ups in a PID namespace of its own listed %d of %d programs\n",
              listed(), kPrograms);
  EXPECT_GE(listed(), kPrograms / 2) << Read(out_path);

  kill(tolvane, SIGTERM);
  EXPECT_EQ(Wait(unshare_), 0) << Read(dir_ / "err.txt");
  unshare_ = -1;
}

}  // namespace
