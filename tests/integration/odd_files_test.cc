// tolvane-console on files that are not what they usually are: a service's state folder that is a
// link on a read-only file system, a huge sparse settings file, a lock file that is no file, and
// a settings file that is saved once at the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "child_process.h"

namespace {

namespace fs = std::filesystem;
using tolvane::child_process::Eventually;
using tolvane::child_process::Read;
using tolvane::child_process::TakesEndingSignals;

const std::string kFourKeys = "[Section]\r\nStart= 1\r\nStop= 1\r\nBeep= 0\r\nLog= 1\r\n";

bool Ended(pid_t pid, int& status) { return waitpid(pid, &status, WNOHANG) == pid; }

class OddFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tolvane-odd-" + std::to_string(getpid()) + "-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir_ / "bin");
    fs::copy_file(TOLVANE_CONSOLE_BINARY, dir_ / "tolvane-console");
    fs::copy_file(TOLVANE_CONSOLE_BINARY, dir_ / "bin/tolvane-console");
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    fs::remove_all(dir_);
  }

  // Starts program (a path under dir_) with state_directory as STATE_DIRECTORY when not empty,
  // its standard output and error into out.txt; before the program runs, prepare runs in the
  // child (and ends it with status 127 when it returns false).
  void Start(const std::string& program, const std::string& state_directory = {},
             const std::function<bool()>& prepare = {}) {
    const std::string out = (dir_ / "out.txt").string();
    const std::string path = (dir_ / program).string();
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      if (prepare && !prepare()) _exit(127);
      const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0) _exit(127);
      if (state_directory.empty()) {
        unsetenv("STATE_DIRECTORY");
      } else {
        setenv("STATE_DIRECTORY", state_directory.c_str(), 1);
      }
      execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  // Waits until the program takes the ending signals; false when it ended first.
  bool Running() {
    return Eventually([&] { return TakesEndingSignals(pid_) || Ended(pid_, status_); }) &&
           status_ == -1;
  }
  // Ends the program with SIGTERM and returns its wait status.
  int End() {
    kill(pid_, SIGTERM);
    waitpid(pid_, &status_, 0);
    pid_ = -1;
    return status_;
  }
  // Waits for a program that ends by itself, for a generous while.
  int Wait() {
    if (!Eventually([&] { return Ended(pid_, status_); })) return -1;
    pid_ = -1;
    return status_;
  }
  std::string Output() const { return Read(dir_ / "out.txt"); }
  // The lines on which the program tells something (every one begins with "tolvane: ").
  std::vector<std::string> Told() const {
    std::vector<std::string> lines;
    std::istringstream out(Output());
    for (std::string line; std::getline(out, line);) {
      if (line.rfind("tolvane: ", 0) == 0) lines.push_back(line);
    }
    return lines;
  }

  fs::path dir_;
  pid_t pid_ = -1;
  int status_ = -1;
};

// A service with a dynamic user: its state folder is a link to a writable folder, on a file
// system that is read-only apart from that folder. Made here in a mount namespace of the
// program's own: a read-only tmpfs holds the link.
TEST_F(OddFilesTest, StateFolderThatIsALinkOnAReadOnlyFileSystemGetsTheOptions) {
  if (geteuid() != 0) GTEST_SKIP() << "a read-only mount needs root";
  const fs::path lib = dir_ / "lib";
  const fs::path state = dir_ / "private/tolvane";
  fs::create_directories(lib);
  fs::create_directories(state);
  Start("bin/tolvane-console", (lib / "tolvane").string(), [&] {
    if (unshare(CLONE_NEWNS) != 0) return false;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    if (mount("tmpfs", lib.c_str(), "tmpfs", 0, "mode=0755") != 0) return false;
    if (symlink("../private/tolvane", (lib / "tolvane").c_str()) != 0) return false;
    return mount(nullptr, lib.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  });
  if (!Running()) {
    if (WIFEXITED(status_) && WEXITSTATUS(status_) == 127) GTEST_SKIP() << "no mount namespace";
    FAIL() << Output();
  }
  const int status = End();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Read(state / "Tolvane.ini"), kFourKeys);
  EXPECT_EQ(Told(), std::vector<std::string>{}) << Output();
}

// A sparse settings file of a gigabyte costs no disk, but reading it would cost a gigabyte of
// memory at every call: it is neither read nor written, and one line says so. (Measured by hand:
// the exit takes milliseconds.)
TEST_F(OddFilesTest, HugeSparseSettingsFileIsLeftAsItIs) {
  const fs::path settings = dir_ / "Tolvane.ini";
  const std::string head = "[Section]\r\nStart= 0\r\n";
  std::ofstream(settings, std::ios::binary) << head;
  fs::resize_file(settings, std::uintmax_t{1} << 30);
  Start("tolvane-console");
  ASSERT_TRUE(Running()) << Output();
  const int status = End();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(fs::file_size(settings), std::uintmax_t{1} << 30);
  std::string kept(head.size(), '\0');
  std::ifstream(settings, std::ios::binary).read(kept.data(), kept.size());
  EXPECT_EQ(kept, head);
  struct stat st {};
  ASSERT_EQ(stat(settings.c_str(), &st), 0);
  EXPECT_LT(st.st_blocks, 1024) << "the hole was filled";
  EXPECT_EQ(Told(), (std::vector<std::string>{
                        "tolvane: the settings file " + settings.string() +
                            " is larger than 1 MiB: it is not read and the options are not saved",
                        "tolvane: the options could not be saved to " + settings.string()}))
      << Output();
}

// A settings file in UTF-16, as a Windows editor may save it: read through its byte-order mark,
// and written back in UTF-16.
TEST_F(OddFilesTest, Utf16SettingsFileIsReadAndSavedInUtf16) {
  const auto utf16 = [](std::string_view ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
  };
  const fs::path settings = dir_ / "Tolvane.ini";
  std::ofstream(settings, std::ios::binary) << utf16("[Section]\r\nStart=0\r\nLog=0\r\n");
  Start("tolvane-console");
  ASSERT_TRUE(Running()) << Output();
  const int status = End();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // Start off: the options were read; Log off: no log was written.
  EXPECT_EQ(Read(settings), utf16("[Section]\r\nStart= 0\r\nLog= 0\r\nStop= 1\r\nBeep= 0\r\n"));
  EXPECT_FALSE(fs::exists(dir_ / "Tolvane.csv"));
  EXPECT_EQ(Told(), std::vector<std::string>{}) << Output();
}

// The renames to name that a watch for IN_MOVED_FROM and IN_MOVED_TO has seen: each replacement of
// the settings file is one. (The moves from the temporary files' names come in between; without
// them, inotify would merge the equal moves to one name into a single event.)
int RenamesTo(int watch, const std::string& name) {
  int count = 0;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if ((event->mask & IN_MOVED_TO) && event->len > 0 && name == event->name) ++count;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return count;
}

// The four options and the Every key, each of them changed, reach the file in one replacement.
TEST_F(OddFilesTest, TheExitReplacesTheSettingsFileOnce) {
  const fs::path settings = dir_ / "Tolvane.ini";
  std::ofstream(settings, std::ios::binary)
      << "[Section]\r\nStart=1\r\nStop=0\r\nBeep=1\r\nLog=0\r\nEvery=2\r\n";
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, dir_.c_str(), IN_MOVED_FROM | IN_MOVED_TO), 0);
  Start("tolvane-console");
  ASSERT_TRUE(Running()) << Output();
  const int status = End();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Read(settings),
            "[Section]\r\nStart= 1\r\nStop= 0\r\nBeep= 1\r\nLog= 0\r\nEvery= 2\r\n");
  EXPECT_EQ(RenamesTo(watch, "Tolvane.ini"), 1);
  close(watch);
}

// A lock file that is no regular file keeps no second copy off: the program does not start at
// all, rather than run beside another one on the same files.
struct LockCase {
  std::string name;
  std::function<void(const fs::path& lock_file)> make;
  std::string kind;
};

class OddLockFileTest : public OddFilesTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(OddLockFileTest, RefusesTheStartWithStatusThree) {
  const fs::path lock_file = dir_ / ".Tolvane.ini.lock";
  GetParam().make(lock_file);
  Start("tolvane-console");
  const int status = Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
  EXPECT_EQ(Output(),
            "tolvane: not started: no check for another copy on the same files can be "
            "made (" +
                lock_file.string() + ": it is " + GetParam().kind + ", not a regular file)\n");
  EXPECT_FALSE(fs::exists(dir_ / "Tolvane.ini"));
  EXPECT_FALSE(fs::exists(dir_ / "Tolvane.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    InPlaceOfTheLockFile, OddLockFileTest,
    ::testing::Values(
        LockCase{"Fifo", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
                 "a FIFO"},
        LockCase{"Folder", [](const fs::path& path) { fs::create_directory(path); }, "a folder"},
        LockCase{"Link",
                 [](const fs::path& path) {
                   fs::create_symlink(path.parent_path() / "elsewhere", path);
                 },
                 "a symbolic link"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
