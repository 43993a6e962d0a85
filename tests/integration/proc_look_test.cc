// tolvane-console watching real programs that make the /proc look hard: a thread stuck in
// uninterruptible sleep, hundreds of programs while most descriptors are taken, and, as a normal
// user, programs whose executables it may not read.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"

namespace {

namespace fs = std::filesystem;
using tolvane::child_process::Eventually;
using tolvane::child_process::Read;
using tolvane::child_process::TakesEndingSignals;

// The number of lines of text equal to head + a 19-character time stamp + tail.
int CountLines(const std::string& text, const std::string& head, const std::string& tail) {
  constexpr size_t kStamp = 19;  // yyyy/mm/dd hh:mm:ss
  int count = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() == head.size() + kStamp + tail.size() && line.starts_with(head) &&
        line.ends_with(tail)) {
      ++count;
    }
  }
  return count;
}

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// How a child is started: argv, and whatever a test sets besides.
struct Launch {
  explicit Launch(std::vector<std::string> args = {}) : argv(std::move(args)) {}
  std::vector<std::string> argv;
  fs::path out;  // standard output, and standard error unless err is given
  fs::path err;
  uid_t uid = 0;  // run as this user (with its group) when not 0
  gid_t gid = 0;
  rlim_t open_files = 0;  // the limit of open files when not 0
  int inherited = 0;      // descriptors left open for it beyond the standard three
  int input = -1;         // standard input when not -1 (else /dev/null)
  bool own_group = true;  // in a process group of its own, so that it can be ended whole
};

pid_t Start(const Launch& launch) {
  std::vector<char*> args;
  for (const std::string& arg : launch.argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: only system calls from here to the exec.
  if (launch.own_group) setpgid(0, 0);
  int null = open("/dev/null", O_RDWR);
  dup2(launch.input >= 0 ? launch.input : null, STDIN_FILENO);
  if (!launch.out.empty()) {
    int out = open(launch.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    dup2(out, STDOUT_FILENO);
    if (launch.err.empty()) dup2(out, STDERR_FILENO);
  }
  if (!launch.err.empty()) {
    int err = open(launch.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    dup2(err, STDERR_FILENO);
  }
  if (launch.open_files != 0) {
    rlimit limit{launch.open_files, launch.open_files};
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  for (int fd = 3; fd < 3 + launch.inherited; ++fd) dup2(null, fd);
  if (launch.uid != 0) {
    if (setgroups(0, nullptr) != 0 || setgid(launch.gid) != 0 || setuid(launch.uid) != 0)
      _exit(126);
  }
  execv(args[0], args.data());
  _exit(127);
}

void EndAndWait(pid_t pid, int sig = SIGKILL) {
  kill(pid, sig);
  waitpid(pid, nullptr, 0);
}

std::string Unique() {
  std::random_device random;
  return std::to_string(getpid()) + "-" + std::to_string(random() % 1000000);
}

class ProcLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tolvane-look-" + Unique());
    fs::create_directories(dir_);
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::copy_file(TOLVANE_CONSOLE_BINARY, dir_ / "tolvane-console");
  }
  void TearDown() override {
    if (tolvane_ > 0) EndAndWait(tolvane_);
    for (pid_t pid : programs_) EndAndWait(pid);
    fs::remove_all(dir_);
  }

  // Starts the copy of tolvane-console (as launch says) and waits for its first look to pass.
  void StartTolvane(Launch launch = Launch()) {
    launch.argv = {(dir_ / "tolvane-console").string()};
    launch.out = dir_ / "out.txt";
    launch.err = dir_ / "err.txt";
    tolvane_ = Start(launch);
    ASSERT_GT(tolvane_, 0);
    ASSERT_TRUE(Eventually([&] { return TakesEndingSignals(tolvane_); }));
    ASSERT_TRUE(Looked()) << Output() << Errors();
  }

  // Waits until a whole look has passed since the call (the first look is taken by then).
  bool Looked() const {
    return tolvane::child_process::WaitForALook(dir_, tolvane_, [this](const std::string& name) {
      return Output().find("] " + name + "\n") != std::string::npos;
    });
  }

  // Copies from to the folder under name, for anyone to run.
  std::string Copy(const fs::path& from, const std::string& name) {
    const fs::path to = dir_ / name;
    fs::copy_file(from, to);
    fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
    return to.string();
  }

  pid_t Run(Launch launch) {
    launch.own_group = false;
    const pid_t pid = Start(launch);
    if (pid > 0) programs_.push_back(pid);
    return pid;
  }
  void Reap(pid_t pid) {
    waitpid(pid, nullptr, 0);
    std::erase(programs_, pid);
  }

  std::string Output() const { return Read(dir_ / "out.txt"); }
  std::string Errors() const { return Read(dir_ / "err.txt"); }

  fs::path dir_;
  pid_t tolvane_ = -1;
  std::vector<pid_t> programs_;
};

// A vfork parent sleeps uninterruptibly ('D') until its child runs exec: 7 s of that is a hang,
// told once; 4 s is not.
TEST_F(ProcLookTest, ThreadStuckSevenSecondsIsToldOnceAndFourSecondsNotAtAll) {
  const std::string long_name = "tolvane-hang7-" + Unique();
  const std::string short_name = "tolvane-hang4-" + Unique();
  Copy(TOLVANE_LOOK_PROGRAM, long_name);
  Copy(TOLVANE_LOOK_PROGRAM, short_name);
  StartTolvane();
  const pid_t long_hang = Run(Launch({(dir_ / long_name).string(), "vfork", "7000"}));
  const pid_t short_hang = Run(Launch({(dir_ / short_name).string(), "vfork", "4000"}));
  ASSERT_GT(long_hang, 0);
  ASSERT_GT(short_hang, 0);
  Reap(short_hang);
  Reap(long_hang);
  ASSERT_TRUE(Looked());  // any late word would have come by now

  const std::string errors = Errors();
  const std::string told = "not responding: " + long_name + " (process " +
                           std::to_string(long_hang) + ", thread " + std::to_string(long_hang) +
                           ")\n";
  EXPECT_EQ(CountOf(errors, told), 1) << errors;
  EXPECT_EQ(CountOf(errors, short_name), 0) << errors;
}

// 700 descriptors taken before it starts, 1,024 allowed: the look keeps fewer than half of the
// rest, and 400 programs that start and end are all reported.
TEST_F(ProcLookTest, EveryProgramIsReportedWhileMostDescriptorsAreTaken) {
  constexpr int kPrograms = 400;
  const std::string prefix = "tolvane-fd-" + Unique() + "-";
  const std::string first = Copy("/bin/sleep", prefix + "0");
  for (int i = 1; i < kPrograms; ++i)
    fs::create_hard_link(first, dir_ / (prefix + std::to_string(i)));
  Launch crowded;
  crowded.open_files = 1024;
  crowded.inherited = 700;
  StartTolvane(crowded);

  std::vector<pid_t> started;
  for (int i = 0; i < kPrograms; ++i) {
    started.push_back(Run(Launch({(dir_ / (prefix + std::to_string(i))).string(), "600"})));
    ASSERT_GT(started.back(), 0);
  }
  auto all_reported = [&](const std::string& head) {
    const std::string out = Output();
    for (int i = 0; i < kPrograms; ++i) {
      if (CountLines(out, head, "] " + prefix + std::to_string(i)) != 1) return false;
    }
    return true;
  };
  EXPECT_TRUE(Eventually([&] { return all_reported("<Start> ["); }))
      << CountOf(Output(), "<Start> [") << " starts\n"
      << Errors();
  for (pid_t pid : started) kill(pid, SIGKILL);
  for (pid_t pid : started) Reap(pid);
  EXPECT_TRUE(Eventually([&] { return all_reported("<Stop>  ["); }))
      << CountOf(Output(), "<Stop>  [") << " stops\n"
      << Errors();
  EXPECT_EQ(CountOf(Errors(), "process list"), 0) << Errors();
}

// A program whose main thread ends first (pthread_exit) runs on in its other thread: its Stop
// comes when that one ends, not before.
TEST_F(ProcLookTest, MainThreadThatEndsFirstGivesItsStopOnlyAtTheEnd) {
  const std::string name = "tolvane-main-exits-" + Unique();
  Copy(TOLVANE_LOOK_PROGRAM, name);
  StartTolvane();
  int input[2];
  ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  Launch program({(dir_ / name).string(), "main-exits"});
  program.input = input[0];
  const pid_t pid = Run(program);
  close(input[0]);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(Eventually([&] { return CountLines(Output(), "<Start> [", "] " + name) == 1; }))
      << Output();
  // Its main thread gone (left as a zombie, its other thread running), a whole look passes.
  ASSERT_TRUE(Eventually([&] {
    const std::string stat = Read("/proc/" + std::to_string(pid) + "/stat");
    return stat.size() > stat.rfind(')') + 2 && stat[stat.rfind(')') + 2] == 'Z';
  })) << Read("/proc/" + std::to_string(pid) + "/stat");
  ASSERT_TRUE(Looked());
  EXPECT_EQ(CountLines(Output(), "<Stop>  [", "] " + name), 0) << Output();

  close(input[1]);  // its last thread ends
  Reap(pid);
  EXPECT_TRUE(Eventually([&] { return CountLines(Output(), "<Stop>  [", "] " + name) == 1; }))
      << Output();
  EXPECT_EQ(CountLines(Output(), "<Start> [", "] " + name), 1) << Output();
}

// Run as a normal user, the look cannot read the executable of another user's program, nor that
// of a program of its own user that made itself non-dumpable: both keep their full names, from
// start to end.
TEST_F(ProcLookTest, ProgramsWhoseExecutablesCannotBeReadKeepTheirFullNames) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  ASSERT_EQ(chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  const std::string own = "tolvane-a-long-program-name-dumpflip-" + Unique();
  const std::string others = "tolvane-another-users-long-named-program-" + Unique();
  Copy(TOLVANE_LOOK_PROGRAM, own);
  Copy(TOLVANE_LOOK_PROGRAM, others);
  Launch as_nobody;
  as_nobody.uid = nobody->pw_uid;
  as_nobody.gid = nobody->pw_gid;
  StartTolvane(as_nobody);

  as_nobody.argv = {(dir_ / own).string(), "nondumpable", "3"};
  const pid_t own_pid = Run(as_nobody);
  const pid_t others_pid = Run(Launch({(dir_ / others).string(), "sleep", "3"}));
  ASSERT_GT(own_pid, 0);
  ASSERT_GT(others_pid, 0);
  Reap(own_pid);
  Reap(others_pid);
  for (const std::string& name : {own, others}) {
    EXPECT_TRUE(Eventually([&] { return CountLines(Output(), "<Stop>  [", "] " + name) == 1; }))
        << name << "\n"
        << Output() << Errors();
    const std::string out = Output();
    EXPECT_EQ(CountLines(out, "<Start> [", "] " + name), 1) << out;
    EXPECT_EQ(CountLines(out, "<Stop>  [", "] " + name), 1) << out;
    // Nothing under the 15 bytes of its command name.
    EXPECT_EQ(CountOf(out, "] " + name.substr(0, 15) + "\n"), 0) << out;
  }
}

}  // namespace
