// The sources of the events between two looks: the queue, the inotify waker, the connector.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "fakes/temp_folder.h"
#include "fakes/time_zone.h"
#include "platform/linux/proc_events/connector.h"
#include "platform/linux/proc_events/event_queue.h"
#include "platform/linux/proc_events/inotify_waker.h"
#include "platform/linux/proc_events/look_pacer.h"

extern char** environ;

namespace tolvane::platform::linux_os {
namespace {

namespace fs = std::filesystem;

bool Readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) == 1;
}

// Runs path with argument arg and waits for it to end.
void RunProgram(const std::string& path, const std::string& arg) {
  char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(arg.c_str()), nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
  int status = 0;
  waitpid(pid, &status, 0);
}

TEST(EventQueueTest, AFullQueueDropsAndCountsAndWakesOnlyWhileEventsWait) {
  EventQueue queue;
  EXPECT_FALSE(Readable(queue.WakeFd(), 0));
  for (size_t i = 0; i < EventQueue::kCapacity; ++i) {
    ASSERT_TRUE(queue.Push(ProcessEventKind::kExec, static_cast<uint32_t>(i), 0, "cc1", 0));
  }
  EXPECT_FALSE(queue.Push(ProcessEventKind::kExec, 1, 0, "lost", 0));
  EXPECT_FALSE(queue.Push(ProcessEventKind::kExit, 1, 0, {}, 0));
  EXPECT_TRUE(Readable(queue.WakeFd(), 0));
  const ProcessEvents::Losses lost = queue.TakeLosses();
  EXPECT_EQ(lost.execs, 1u);
  EXPECT_TRUE(lost.any);
  EXPECT_EQ(queue.TakeLosses().execs, 0u);

  ProcessEvent event;
  size_t taken = 0;
  while (queue.Next(&event)) {
    EXPECT_EQ(event.pid, taken);
    EXPECT_EQ(event.name, "cc1");
    ++taken;
  }
  EXPECT_EQ(taken, EventQueue::kCapacity);
  EXPECT_FALSE(Readable(queue.WakeFd(), 0));
  // A name longer than a slot is cut, never overflows it.
  ASSERT_TRUE(queue.Push(ProcessEventKind::kExec, 7, 0, std::string(1000, 'n'), 0));
  ASSERT_TRUE(queue.Next(&event));
  EXPECT_EQ(event.name.size(), EventQueue::kNameBytes);
}

// The looks learn from the queue which processes ran another program or ended: the pids of the
// execs and ends taken, not the forks, and not in full before the first call or after a loss.
TEST(EventQueueTest, TellsTheLooksTheExecsAndEndsTakenAndWhenSomeMayBeMissing) {
  EventQueue queue;
  std::vector<uint32_t> changed;
  EXPECT_FALSE(queue.TakeChanged(&changed)) << "what came before is not known";
  ASSERT_TRUE(queue.Push(ProcessEventKind::kFork, 40, 1, {}, 0));
  ASSERT_TRUE(queue.Push(ProcessEventKind::kExec, 40, 0, "cc1", 0));
  ASSERT_TRUE(queue.Push(ProcessEventKind::kExit, 41, 0, {}, 0));
  ASSERT_TRUE(queue.Push(ProcessEventKind::kExit, 42, 0, {}, 0));
  ProcessEvent event;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(queue.Next(&event));
  EXPECT_TRUE(queue.TakeChanged(&changed));
  EXPECT_EQ(changed, (std::vector<uint32_t>{40, 41})) << "an event not yet taken is not told";
  EXPECT_TRUE(queue.TakeChanged(&changed));
  EXPECT_TRUE(changed.empty());
  queue.Overrun(3);
  EXPECT_FALSE(queue.TakeChanged(&changed));
  EXPECT_TRUE(queue.TakeChanged(&changed));
  queue.Lost();
  EXPECT_FALSE(queue.TakeChanged(&changed));
}

// An event's time stamp is the local time of the moment it happened, summer time included: the
// clock of central Europe goes from 01:59:59 to 03:00:00 on 31 March 2024 and from 02:59:59 back
// to 02:00:00 on 27 October 2024.
TEST(EventQueueTest, StampsAreTheLocalTimeOfEachEventAcrossTheSummerTimeChanges) {
  fakes::ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  struct Moment {
    time_t when;
    LocalDateTime local;
  };
  const Moment moments[] = {
      {1711846799, {2024, 3, 31, 1, 59, 59}},   // 00:59:59 UTC
      {1711846800, {2024, 3, 31, 3, 0, 0}},     // 01:00:00 UTC
      {1729990799, {2024, 10, 27, 2, 59, 59}},  // 00:59:59 UTC
      {1729990800, {2024, 10, 27, 2, 0, 0}},    // 01:00:00 UTC
  };
  EventQueue queue;
  for (const Moment& m : moments)
    ASSERT_TRUE(queue.Push(ProcessEventKind::kExec, 1, 0, "a", m.when));
  for (const Moment& m : moments) {
    ProcessEvent event;
    ASSERT_TRUE(queue.Next(&event));
    const LocalDateTime& got = event.when;
    EXPECT_EQ(std::tie(got.year, got.month, got.day, got.hour, got.minute, got.second),
              std::tie(m.local.year, m.local.month, m.local.day, m.local.hour, m.local.minute,
                       m.local.second))
        << "at " << m.when;
  }
}

TEST(InotifyWakerTest, AnExecutableOpenedWakesAndOtherFilesDoNot) {
  fakes::TempFolder any, only_programs;
  InotifyWaker waker;
  ASSERT_EQ(waker.Start({{any.Path().string(), Opens::kAny},
                         {only_programs.Path().string(), Opens::kExecutables},
                         {"/nonexistent/tolvane", Opens::kAny}}),
            "");
  EXPECT_EQ(waker.Watched(), 2u);

  std::ofstream(only_programs.File("notes.txt")) << "text";
  std::ifstream(only_programs.File("notes.txt")).get();
  ASSERT_TRUE(Readable(waker.Fd(), 2000));
  EXPECT_FALSE(waker.Take());

  fs::copy_file("/bin/true", only_programs.File("tvwake"));
  waker.Take();  // the copy's own opens
  RunProgram(only_programs.File("tvwake"), "");
  ASSERT_TRUE(Readable(waker.Fd(), 2000));
  EXPECT_TRUE(waker.Take());

  std::ofstream(any.File("data")) << "x";
  ASSERT_TRUE(Readable(waker.Fd(), 2000));
  EXPECT_TRUE(waker.Take());  // here every opened file counts
}

// A dynamically linked program started from a folder nobody watches wakes through its loader,
// while the libraries opened beside the loader do not.
TEST(InotifyWakerTest, TheLoaderWakesForAProgramFromAnywhereAndLibrariesDoNot) {
  std::error_code error;
  const fs::path loader = fs::canonical("/lib64/ld-linux-x86-64.so.2", error);
  if (error) GTEST_SKIP() << "no x86-64 dynamic loader here";
  // The libraries first, in a folder of the test's own laid out as the loader's: in the real
  // one, any other program started on the machine meanwhile would wake it.
  {
    fakes::TempFolder libraries;
    std::ofstream(libraries.File("libc.so.6")) << "library";
    std::ofstream(libraries.File(loader.filename().string())) << "loader";
    InotifyWaker own;
    ASSERT_EQ(own.Start({{libraries.Path().string(), Opens::kLoader}}), "");
    std::ifstream(libraries.File("libc.so.6")).get();
    ASSERT_TRUE(Readable(own.Fd(), 2000));
    EXPECT_FALSE(own.Take());
    std::ifstream(libraries.File(loader.filename().string())).get();
    ASSERT_TRUE(Readable(own.Fd(), 2000));
    EXPECT_TRUE(own.Take());
  }
  InotifyWaker waker;
  ASSERT_EQ(waker.Start({{loader.parent_path().string(), Opens::kLoader}}), "");
  fakes::TempFolder elsewhere;
  fs::copy_file("/bin/true", elsewhere.File("tvloader"));
  RunProgram(elsewhere.File("tvloader"), "");
  ASSERT_TRUE(Readable(waker.Fd(), 2000));
  EXPECT_TRUE(waker.Take());
}

TEST(InotifyWakerTest, FoldersHoldThePathTheLibrariesAndNoRelativeEntry) {
  const auto folders = ExecutableFolders("/usr/local/bin:relative:/usr/bin/:/usr/bin", "/home/u");
  auto has = [&](const std::string& path, Opens opens) {
    for (const WatchedFolder& f : folders) {
      if (f.path == path) return f.opens == opens;
    }
    return false;
  };
  EXPECT_TRUE(has("/usr/local/bin", Opens::kAny));
  EXPECT_TRUE(has("/usr/bin", Opens::kAny));
  EXPECT_TRUE(has("/usr/lib", Opens::kLoader));
  // The folder where the kernel finds the x86-64 loader: one of those inside /usr/lib on Debian.
  std::error_code error;
  const fs::path loader = fs::canonical("/lib64/ld-linux-x86-64.so.2", error);
  if (!error) {
    EXPECT_TRUE(has(loader.parent_path().string(), Opens::kLoader)) << loader;
  }
  EXPECT_TRUE(has("/tmp", Opens::kExecutables));
  EXPECT_TRUE(has("/home/u", Opens::kExecutables));
  for (const WatchedFolder& f : folders) EXPECT_EQ(f.path.find("relative"), std::string::npos);
  size_t bins = 0;
  for (const WatchedFolder& f : folders) bins += f.path == "/usr/bin";
  EXPECT_EQ(bins, 1u);
}

TEST(LookPacerTest, LooksSettleAfterTheFirstWakeAndKeepTheirSpacing) {
  using namespace std::chrono;
  LookPacer pacer;
  const auto t0 = LookPacer::Clock::time_point() + hours(1);
  pacer.Woken(t0);
  EXPECT_EQ(pacer.Due(), t0 + LookPacer::kSettle);
  pacer.Woken(t0 + milliseconds(1));  // more opens of the same exec: the same look
  EXPECT_EQ(pacer.Due(), t0 + LookPacer::kSettle);
  pacer.Looked(t0 + milliseconds(3));
  EXPECT_FALSE(pacer.Pending());
  pacer.Woken(t0 + milliseconds(4));
  EXPECT_EQ(pacer.Due(), t0 + milliseconds(3) + LookPacer::kSpacing);
}

TEST(ConnectorTest, TellsTheExecOfAProgramByItsNameAndItsEnd) {
  if (!HasNetAdmin()) GTEST_SKIP() << "listening to the process events takes CAP_NET_ADMIN";
  fakes::TempFolder folder;
  const std::string program = folder.File("tvconn" + std::to_string(getpid()));
  fs::copy_file("/bin/sleep", program);
  ProcConnector connector;
  ASSERT_EQ(connector.Start(), "");
  // A thread that starts and ends is no process of its own: nothing is told of this one.
  std::thread([] {}).join();
  RunProgram(program, "0.5");  // long enough to be named on a loaded machine
  bool exec_seen = false, exit_seen = false, self_told = false;
  uint32_t pid = 0;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!exit_seen && std::chrono::steady_clock::now() < limit) {
    ProcessEvent event;
    if (!connector.Events().Next(&event)) {
      Readable(connector.Events().WakeFd(), 100);
      continue;
    }
    if (event.kind == ProcessEventKind::kExec && event.name == fs::path(program).filename()) {
      exec_seen = true;
      pid = event.pid;
    }
    exit_seen = exec_seen && event.kind == ProcessEventKind::kExit && event.pid == pid;
    self_told = self_told || event.pid == static_cast<uint32_t>(getpid());
  }
  EXPECT_TRUE(exec_seen);
  EXPECT_TRUE(exit_seen);
  EXPECT_FALSE(self_told);
  // The kernel's count of each CPU's events came without a gap: nothing is told as dropped.
  EXPECT_FALSE(connector.Events().TakeLosses().os_dropped);
}

}  // namespace
}  // namespace tolvane::platform::linux_os
