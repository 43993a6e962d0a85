// The look between two ticks over a fake /proc: only the pids given since the previous look are
// read, the young processes once more, and a storm is left to a whole look.
#include "platform/linux/proc_events/new_pid_look.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <string>
#include <utility>
#include <vector>

#include "platform/linux/fake_proc.h"

namespace tolvane::platform::linux_os {
namespace {

using linux_test::FakeProc;
using linux_test::FakeProcess;

FakeProcess Process(uint32_t pid, const std::string& program, uint32_t tgid = 0) {
  FakeProcess p;
  p.pid = pid;
  p.comm = program;
  p.exe_target = "/usr/bin/" + program;
  p.tgid = tgid;
  return p;
}

// The queued events as "exec pid name".
std::vector<std::string> Taken(NewPidLook& look) {
  std::vector<std::string> out;
  ProcessEvent event;
  while (look.Events().Next(&event)) {
    EXPECT_EQ(event.kind, ProcessEventKind::kExec);
    out.push_back("exec " + std::to_string(event.pid) + " " + std::string(event.name));
  }
  return out;
}

TEST(NewPidLookTest, ReadsOnlyThePidsGivenSinceTheLastLook) {
  FakeProc proc;
  proc.Add(Process(100, "bash"));
  proc.Add(Process(101, "sshd"));
  proc.SetLastPid(101);
  NewPidLook look(proc.Root(), false);
  ASSERT_EQ(look.Start(), "");

  // A process that was running before runs another program now: not the new look's to see.
  proc.UpdateExe(101, linux_test::Exe::kLink, "/usr/bin/changed");
  proc.Add(Process(102, "cc1"));
  proc.Add(Process(103, "cc1", 102));  // a thread of 102
  proc.Add(Process(105, "as"));        // 104 came and went
  proc.SetLastPid(105);
  ASSERT_TRUE(look.Look(0));
  EXPECT_EQ(Taken(look), (std::vector<std::string>{"exec 102 cc1", "exec 105 as"}));

  // No new pid: only the young are read again, and one of them runs another program now.
  proc.UpdateExe(102, linux_test::Exe::kLink, "/usr/bin/ld");
  ASSERT_TRUE(look.Look(0));
  EXPECT_EQ(Taken(look), std::vector<std::string>{"exec 102 ld"});
  ASSERT_TRUE(look.Look(0));
  EXPECT_TRUE(Taken(look).empty());
}

TEST(NewPidLookTest, PidsThatWentRoundAreReadFromBothEnds) {
  FakeProc proc;
  proc.SetPidMax(110);
  proc.SetLastPid(106);
  NewPidLook look(proc.Root(), false);
  ASSERT_EQ(look.Start(), "");
  proc.Add(Process(108, "make"));
  proc.Add(Process(2, "cc1"));
  proc.Add(Process(3, "as"));
  proc.Add(Process(50, "beyond"));  // past the last pid: not given yet when it was read
  proc.SetLastPid(3);
  ASSERT_TRUE(look.Look(0));
  EXPECT_EQ(Taken(look), (std::vector<std::string>{"exec 108 make", "exec 2 cc1", "exec 3 as"}));
}

TEST(NewPidLookTest, AStormOfPidsIsLeftToAWholeLook) {
  FakeProc proc;
  proc.SetLastPid(1000);
  NewPidLook look(proc.Root(), false);
  ASSERT_EQ(look.Start(), "");
  // As many as a look reads: read.
  constexpr uint32_t kLast = 1000 + NewPidLook::kMostNew;
  proc.Add(Process(kLast, "cc1"));
  proc.SetLastPid(kLast);
  ASSERT_TRUE(look.Look(0));
  EXPECT_EQ(Taken(look), std::vector<std::string>{"exec " + std::to_string(kLast) + " cc1"});
  // One more: a storm.
  proc.Add(Process(kLast + 1, "sh"));
  proc.SetLastPid(kLast + NewPidLook::kMostNew + 1);
  EXPECT_FALSE(look.Look(0));
  EXPECT_TRUE(Taken(look).empty());
}

// On the real /proc: a new process is read with its name, and its end comes through its pidfd,
// with no listing of /proc.
TEST(NewPidLookTest, ANewProcessIsNamedAndItsEndTold) {
  NewPidLook look;
  const std::string failed = look.Start();
  if (!failed.empty()) GTEST_SKIP() << failed;
  if (look.Budget() == 0) GTEST_SKIP() << "no descriptors to spare for pidfds";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    // Runs until the parent closes its end of the pipe.
    dup2(ready[0], STDIN_FILENO);
    close(ready[0]);
    close(ready[1]);
    execl("/bin/sh", "sh", "-c", "read line", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(child, 0);
  close(ready[0]);
  bool exec_seen = false, exit_seen = false;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!exit_seen && std::chrono::steady_clock::now() < limit) {
    if (!exec_seen) {
      look.Look(0);
    }
    ProcessEvent event;
    while (look.Events().Next(&event)) {
      if (event.pid != static_cast<uint32_t>(child)) continue;
      if (event.kind == ProcessEventKind::kExec && !exec_seen) {
        exec_seen = !event.name.empty();
        close(ready[1]);  // the child's read ends, and with it the child
        ready[1] = -1;
      }
      exit_seen = exit_seen || event.kind == ProcessEventKind::kExit;
    }
    pollfd p{look.Fd(), POLLIN, 0};
    if (poll(&p, 1, 20) == 1) look.Take(0);
  }
  if (ready[1] >= 0) close(ready[1]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(exec_seen);
  EXPECT_TRUE(exit_seen);
  // An end is told once.
  look.Take(0);
  ProcessEvent event;
  while (look.Events().Next(&event)) {
    EXPECT_FALSE(event.pid == static_cast<uint32_t>(child) &&
                 event.kind == ProcessEventKind::kExit);
  }
}

// The ends are watched within the descriptors the process may open, some kept for the rest.
TEST(NewPidLookTest, EndsAreWatchedWithinTheDescriptorLimit) {
  FakeProc proc;
  proc.SetLastPid(100);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  // 200 descriptors leave none to spare.
  for (const auto& [soft, some] : {std::pair{rlim_t{1024}, true}, std::pair{rlim_t{200}, false}}) {
    if (soft > saved.rlim_max) continue;
    rlimit limit = saved;
    limit.rlim_cur = soft;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    NewPidLook look(proc.Root(), true);
    EXPECT_EQ(look.Start(), "");
    EXPECT_EQ(look.Budget() > 0, some) << soft;
    EXPECT_LE(look.Budget(), soft / 2) << soft;
  }
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
}

// A /proc that does not tell the last pid (a container's): every extra look is a whole one.
TEST(NewPidLookTest, WithoutALastPidEveryLookIsAWholeOne) {
  FakeProc proc;
  NewPidLook look(proc.Root(), false);
  ASSERT_EQ(look.Start(), "");
  EXPECT_FALSE(look.TellsNewPids());
  EXPECT_FALSE(look.Look(0));
  EXPECT_FALSE(look.Look(1));
}

}  // namespace
}  // namespace tolvane::platform::linux_os
