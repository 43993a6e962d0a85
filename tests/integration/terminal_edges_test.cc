// The terminal mode where it meets the edges of its terminal: standard descriptors that are
// closed, an output that nobody reads or that nobody is left to read, and an address space too
// small for what it is asked to do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "child_process.h"

extern char** environ;

namespace {

// Whether the programs under test were built with AddressSanitizer, as this test was.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace fs = std::filesystem;
using tolvane::child_process::Eventually;
using tolvane::child_process::Read;
using tolvane::child_process::TakesEndingSignals;

constexpr char kDefaultSettings[] = "[Section]\r\nStart= 1\r\nStop= 1\r\nBeep= 0\r\nLog= 1\r\n";

// How the program is started: its command line, and what its standard descriptors are.
struct Launch {
  explicit Launch(std::vector<std::string> args, std::vector<int> closed_fds = {})
      : argv(std::move(args)), closed(std::move(closed_fds)) {}
  std::vector<std::string> argv;
  std::vector<int> closed;       // standard descriptors it starts without
  int out = -1;                  // standard output when not -1 (else /dev/null)
  fs::path err;                  // standard error when not empty (else /dev/null)
  bool errors_to_out = false;    // standard error the same as standard output
  bool no_display = false;       // without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM
  rlim_t address_space = 0;      // the limit of its address space in bytes when not 0
  std::vector<std::string> env;  // variables set for it in place of this process's
};

pid_t Start(const Launch& launch) {
  std::vector<char*> args;
  for (const std::string& arg : launch.argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (char** variable = environ; *variable; ++variable) {
    const std::string_view text = *variable;
    const std::string_view name = text.substr(0, text.find('=') + 1);
    const bool display =
        name == "DISPLAY=" || name == "WAYLAND_DISPLAY=" || name == "QT_QPA_PLATFORM=";
    bool replaced = false;
    for (const std::string& mine : launch.env) replaced = replaced || mine.starts_with(name);
    if (!(launch.no_display && display) && !replaced) env.push_back(*variable);
  }
  for (const std::string& variable : launch.env) env.push_back(const_cast<char*>(variable.c_str()));
  env.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: only system calls from here to the exec.
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  const int err = launch.err.empty()
                      ? null
                      : open(launch.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  dup2(null, STDIN_FILENO);
  dup2(launch.out >= 0 ? launch.out : null, STDOUT_FILENO);
  dup2(launch.errors_to_out ? STDOUT_FILENO : err, STDERR_FILENO);
  for (const int fd : launch.closed) close(fd);
  if (launch.address_space != 0) {
    // The stack of a new thread is as large as the main thread's limit: 8 MiB, whatever the
    // shell that runs the tests set.
    const rlimit stack{8 << 20, 8 << 20};
    setrlimit(RLIMIT_STACK, &stack);
    const rlimit space{launch.address_space, launch.address_space};
    setrlimit(RLIMIT_AS, &space);
  }
  execve(args[0], args.data(), env.data());
  _exit(127);
}

// The line of /proc/pid/status that starts with key, without it; empty when there is none.
std::string Status(pid_t pid, std::string_view key) {
  std::istringstream status(Read("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(key)) return line.substr(key.size());
  }
  return {};
}

// Whether pid has ended; its wait status is then in *status.
bool Ended(pid_t pid, int* status) { return waitpid(pid, status, WNOHANG) == pid; }

// The number of records of kind ("Start" or "Stop") in the log text whose name is name.
int Records(const std::string& log, std::string_view kind, std::string_view name) {
  int count = 0;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(std::string(kind) + ", [") &&
        line.ends_with(" ," + std::string(name) + "\r"))
      ++count;
  }
  return count;
}

int Lines(const std::string& text) {
  int count = 0;
  for (char c : text) count += c == '\n';
  return count;
}

std::string Unique() {
  std::random_device random;
  return std::to_string(getpid()) + "-" + std::to_string(random() % 1000000);
}

class TerminalEdgesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tolvane-edges-" + Unique());
    fs::create_directories(dir_);
    fs::copy_file(TOLVANE_BINARY, dir_ / "tolvane");
    fs::copy_file(TOLVANE_CONSOLE_BINARY, dir_ / "tolvane-console");
  }
  void TearDown() override {
    if (tolvane_ > 0) {
      kill(tolvane_, SIGKILL);
      waitpid(tolvane_, nullptr, 0);
    }
    for (const pid_t probe : probes_) kill(probe, SIGKILL);
    for (const pid_t probe : probes_) waitpid(probe, nullptr, 0);
    fs::remove_all(dir_);
  }

  // Starts the program in dir_ (launch.argv[0] is its name there) and waits until it takes the
  // ending signals.
  void StartReady(Launch launch) {
    launch.argv[0] = (dir_ / launch.argv[0]).string();
    tolvane_ = Start(launch);
    ASSERT_GT(tolvane_, 0);
    ASSERT_TRUE(Eventually([&] { return TakesEndingSignals(tolvane_); })) << Read(launch.err);
  }

  // Starts a copy of sleep named name (a hard link, so that many names cost no room) once the
  // first look has passed: started earlier, it would belong to the list the program starts with.
  void StartProbe(const std::string& name) {
    if (!fs::exists(dir_ / "sleep")) fs::copy_file("/bin/sleep", dir_ / "sleep");
    fs::create_hard_link(dir_ / "sleep", dir_ / name);
    const std::string path = (dir_ / name).string();
    const pid_t pid = tolvane::child_process::Spawn({path, "120"});
    ASSERT_GT(pid, 0);
    probes_.push_back(pid);
  }

  // Sends sig and waits for the end with a generous limit; the wait status, or -1 when it did
  // not end (it is then killed).
  int EndWith(int sig) {
    kill(tolvane_, sig);
    int status = 0;
    const bool ended = Eventually([&] { return Ended(tolvane_, &status); });
    if (!ended) {
      kill(tolvane_, SIGKILL);
      waitpid(tolvane_, nullptr, 0);
      status = -1;
    }
    tolvane_ = -1;
    return status;
  }

  std::string Log() const { return Read(dir_ / "Tolvane.csv"); }
  std::string Settings() const { return Read(dir_ / "Tolvane.ini"); }

  fs::path dir_;
  pid_t tolvane_ = -1;
  std::vector<pid_t> probes_;
};

// Started without some of its standard descriptors, the program has /dev/null in their place
// from the first: no file it opens takes their numbers, so that neither the list lines nor its
// warnings land in the lock file, the log or the display's socket.
struct ClosedCase {
  std::string name;
  std::vector<std::string> argv;
  std::vector<int> closed;
  bool no_display = false;
  friend void PrintTo(const ClosedCase& c, std::ostream* out) { *out << c.name; }
};

class ClosedDescriptorsTest : public TerminalEdgesTest,
                              public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(ClosedDescriptorsTest, TheyAreOpenOnDevNullAndNothingLandsInTheFiles) {
  Launch launch(GetParam().argv, GetParam().closed);
  launch.no_display = GetParam().no_display;
  StartReady(launch);
  for (const int fd : GetParam().closed) {
    std::error_code error;
    EXPECT_EQ(
        fs::read_symlink("/proc/" + std::to_string(tolvane_) + "/fd/" + std::to_string(fd), error),
        "/dev/null")
        << "descriptor " << fd;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const std::string name = "tolvane-closed-" + Unique();
  StartProbe(name);
  EXPECT_TRUE(Eventually([&] { return Records(Log(), "Start", name) == 1; })) << Log();

  const int status = EndWith(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Settings(), kDefaultSettings);
  const std::string lock = Read(dir_ / ".Tolvane.ini.lock");
  EXPECT_EQ(lock.find("<Start>"), std::string::npos) << lock;
  EXPECT_EQ(lock.find("tolvane:"), std::string::npos) << lock;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosedDescriptorsTest,
    ::testing::Values(ClosedCase{"TolvaneConsoleWithoutOutput", {"tolvane-console"}, {1}},
                      // --every-program says on standard error which way it watches.
                      ClosedCase{"ConsoleOptionWithoutOutputAndErrors",
                                 {"tolvane", "--console", "--every-program"},
                                 {1, 2}},
                      // Without a display the window mode says so on standard error and watches in
                      // the terminal.
                      ClosedCase{"WindowModeWithoutAnyOfThem", {"tolvane"}, {0, 1, 2}, true}),
    [](const auto& info) { return info.param.name; });

// Standard output a pipe that takes a few lines and then no more: the ticks go on, every record
// reaches the log, the lines that did not fit are left out whole and counted on standard error,
// and SIGTERM ends the program with its options saved.
struct PipeCase {
  std::string name;
  bool reader_gone;  // the pipe's reading end is closed before the program writes
  bool errors_too;   // standard error goes into the same pipe (2>&1 | less), full from the start
  friend void PrintTo(const PipeCase& c, std::ostream* out) { *out << c.name; }
};

class UnreadOutputTest : public TerminalEdgesTest,
                         public ::testing::WithParamInterface<PipeCase> {};

TEST_P(UnreadOutputTest, TheTicksAndTheEndingSignalGoOn) {
  int pipe_fds[2];
  ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
  fcntl(pipe_fds[1], F_SETPIPE_SZ, 4096);  // the smallest pipe: one page
  Launch launch({"tolvane-console"});
  launch.out = pipe_fds[1];
  launch.err = dir_ / "err.txt";
  launch.errors_to_out = GetParam().errors_too;
  StartReady(launch);
  if (GetParam().errors_too) {
    // Filled to the last byte, through a description of the test's own: any write of the
    // program's that waits for room would wait for ever, also one to standard error.
    const std::string path = "/proc/self/fd/" + std::to_string(pipe_fds[1]);
    const int filler = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(filler, 0);
    while (write(filler, "x", 1) == 1) {
    }
    close(filler);
  }
  close(pipe_fds[1]);
  if (GetParam().reader_gone) close(pipe_fds[0]);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));

  // Lines of about 270 bytes: more of them than the pipe and what the program holds for it take.
  constexpr int kProbes = 350;
  const std::string stem = "tolvane-unread-" + Unique() + "-";
  std::vector<std::string> names;
  for (int i = 0; i < kProbes; ++i) {
    std::string name = stem + std::to_string(i) + "-";
    name.resize(240, 'x');
    names.push_back(name);
    StartProbe(name);
  }
  EXPECT_TRUE(Eventually([&] {
    const std::string log = Log();
    for (const std::string& name : names) {
      if (Records(log, "Start", name) != 1) return false;
    }
    return true;
  })) << "the log stopped growing";

  const int status = EndWith(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(Settings(), kDefaultSettings);
  if (GetParam().errors_too) {
    close(pipe_fds[0]);
    return;  // nothing had room in the pipe, not even the line that tells
  }

  std::string received;
  if (!GetParam().reader_gone) {
    char buffer[65536];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) received.append(buffer, n);
    close(pipe_fds[0]);
    // Whole lines only, none cut off.
    std::istringstream lines(received);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_TRUE(line.starts_with("<Start> [") || line.starts_with("<Stop>  [")) << line;
    }
    EXPECT_TRUE(received.empty() || received.back() == '\n');
  }
  // One line on standard error tells how many lines were left out; with the lines that reached
  // the pipe, they are as many as the log's records.
  const std::string err = Read(dir_ / "err.txt");
  const std::string tail = " lines left out of standard output, which did not take them in time\n";
  const size_t told = err.find(tail);
  ASSERT_NE(told, std::string::npos) << err;
  const size_t number = err.rfind("tolvane: ", told);
  ASSERT_NE(number, std::string::npos) << err;
  const int dropped = std::stoi(err.substr(number + 9, told - number - 9));
  EXPECT_EQ(err.find(" left out of standard output", told + tail.size()), std::string::npos) << err;
  EXPECT_GT(dropped, 0);
  EXPECT_EQ(Lines(received) + dropped, Lines(Log()));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadOutputTest,
                         ::testing::Values(PipeCase{"NobodyReads", false, false},
                                           PipeCase{"ReaderGone", true, false},
                                           PipeCase{"NobodyReadsTheErrorsEither", false, true}),
                         [](const auto& info) { return info.param.name; });

// Standard error a pipe whose reader is gone before the program's first warning (an installed
// copy whose settings folder cannot be made says so before it watches): SIGPIPE ends nothing, the
// program watches and ends on SIGTERM.
TEST_F(TerminalEdgesTest, AReaderGoneBeforeTheFirstWarningEndsNothing) {
  fs::create_directories(dir_ / "bin");
  fs::rename(dir_ / "tolvane-console", dir_ / "bin/tolvane-console");
  std::ofstream(dir_ / "not-a-folder") << "x";
  int pipe_fds[2];
  ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
  close(pipe_fds[0]);
  Launch launch({"bin/tolvane-console"});
  launch.out = pipe_fds[1];
  launch.errors_to_out = true;
  launch.env = {"HOME=" + (dir_ / "home").string(),
                "XDG_CONFIG_HOME=" + (dir_ / "not-a-folder").string(),
                "XDG_STATE_HOME=" + (dir_ / "state").string(), "STATE_DIRECTORY="};
  StartReady(launch);
  close(pipe_fds[1]);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // ticks whose lines fail
  const int status = EndWith(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Too small an address space for a thread's stack: --every-program cannot start the thread that
// watches between the looks. That is said, and the program runs on, or ends through its normal
// exit sequence; it is never aborted.
TEST_F(TerminalEdgesTest, AThreadThatCannotStartIsToldAndAbortsNothing) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer's allocator ends the program itself when an address-space "
                    "limit refuses it memory; the plain build runs this test";
  }
  Launch plain({"tolvane-console"});
  StartReady(plain);
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));  // a few ticks
  const rlim_t peak = std::stoull(Status(tolvane_, "VmPeak:")) * 1024;
  ASSERT_EQ(EndWith(SIGTERM), 0);
  fs::remove(dir_ / "Tolvane.ini");

  // Room for the ticks, not for the 8 MiB of a thread's stack.
  Launch limited({"tolvane-console", "--every-program"});
  limited.err = dir_ / "err.txt";
  limited.address_space = peak + (2 << 20);
  StartReady(limited);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  int status = 0;
  if (!Ended(tolvane_, &status)) {
    status = EndWith(SIGTERM);
  } else {
    tolvane_ = -1;
  }
  const std::string err = Read(dir_ / "err.txt");
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << err;
  EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1) << status;
  EXPECT_TRUE(err.find("no thread") != std::string::npos ||
              err.find("out of memory") != std::string::npos)
      << err;
  EXPECT_EQ(Settings(), kDefaultSettings) << err;
}

// An address space that fills up: the allocation that fails is told, and the program ends through
// its exit sequence with status 1 and its options saved (unless they could not be read, which is
// said), never aborted. The limits tried go up from what it takes when it is ready for the ending
// signals until one leaves it running.
TEST_F(TerminalEdgesTest, AnAllocationThatFailsEndsTheProgramInOrder) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "AddressSanitizer's allocator ends the program itself when an address-space "
                    "limit refuses it memory; the plain build runs this test";
  }
  Launch plain({"tolvane-console"});
  StartReady(plain);
  const rlim_t ready = std::stoull(Status(tolvane_, "VmSize:")) * 1024;
  ASSERT_EQ(EndWith(SIGTERM), 0);

  int failed = 0;
  for (rlim_t room = 0; room <= (8 << 20); room = room == 0 ? 128 << 10 : room * 2) {
    SCOPED_TRACE("room above the start: " + std::to_string(room));
    fs::remove(dir_ / "Tolvane.ini");
    Launch limited({"tolvane-console"});
    limited.err = dir_ / "err.txt";
    limited.address_space = ready + room;
    limited.argv[0] = (dir_ / "tolvane-console").string();
    tolvane_ = Start(limited);
    ASSERT_GT(tolvane_, 0);
    int status = 0;
    // Ended by itself, or still running three ticks after it took the ending signals.
    bool ended = false;
    ASSERT_TRUE(Eventually(
        [&] { return (ended = Ended(tolvane_, &status)) || TakesEndingSignals(tolvane_); }));
    if (!ended) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      ended = Ended(tolvane_, &status);
    }
    if (!ended) status = EndWith(SIGTERM);
    tolvane_ = -1;
    const std::string err = Read(dir_ / "err.txt");
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << err;
    if (WEXITSTATUS(status) == 0) {  // room enough: it ran until SIGTERM
      EXPECT_FALSE(ended) << err;
      EXPECT_EQ(Settings(), kDefaultSettings);
      break;
    }
    EXPECT_EQ(WEXITSTATUS(status), 1) << err;
    EXPECT_NE(err.find("tolvane: out of memory"), std::string::npos) << err;
    ++failed;
    // Saved whenever they had been read; said when not.
    if (err.find("; the program ends without saving the options\n") != std::string::npos) {
      EXPECT_FALSE(fs::exists(dir_ / "Tolvane.ini")) << err;
    } else {
      EXPECT_EQ(Settings(), kDefaultSettings) << err;
    }
  }
  if (failed == 0) GTEST_SKIP() << "no limit made an allocation fail";
}

}  // namespace
