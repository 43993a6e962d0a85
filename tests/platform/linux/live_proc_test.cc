// ProcFs over the real /proc: programs started under unique names are listed by their names until
// they end, a main thread that ends first included.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fakes/temp_folder.h"
#include "platform/linux/proc_fs.h"

extern char** environ;

namespace tolvane::linux_test {
namespace {

using platform::NextEntry;
using platform::ProcessEntry;
using platform::ThreadEntry;
using platform::linux_os::ProcFs;

// The name that one snapshot gives process pid; empty when it is not listed.
std::string NameOf(ProcFs& fs, pid_t pid, NextEntry* end) {
  std::string name;
  if (!fs.Processes().Open().IsOk()) return name;
  ProcessEntry entry;
  NextEntry step;
  while ((step = fs.Processes().Next(&entry)) == NextEntry::kEntry) {
    if (entry.pid == static_cast<uint32_t>(pid)) name = entry.exe_name;
  }
  fs.Processes().Close();
  *end = step;
  return name;
}

std::vector<uint32_t> ThreadIds(ProcFs& fs, pid_t pid) {
  std::vector<uint32_t> tids;
  if (!fs.Threads().Open(static_cast<uint32_t>(pid)).IsOk()) return tids;
  ThreadEntry entry;
  while (fs.Threads().Next(&entry) == NextEntry::kEntry) {
    if (entry.owner_pid == static_cast<uint32_t>(pid)) tids.push_back(entry.tid);
  }
  fs.Threads().Close();
  std::sort(tids.begin(), tids.end());
  return tids;
}

// The state letter of process pid's stat line, 0 when it cannot be read.
char StateOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
}

// Polls until done() holds, for up to 60 s: a loaded machine may be slow.
template <typename Done>
bool Eventually(Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// Starts path with argv[0] = path and args, standard input from stdin_fd when it is not -1.
pid_t Start(const std::string& path, std::vector<std::string> args, int stdin_fd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdin_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stdin_fd, STDIN_FILENO);
  args.insert(args.begin(), path);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = -1;
  if (posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) child = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

std::string UniqueName() {
  std::random_device random;
  return "tolvane-live-" + std::to_string(getpid()) + "-" + std::to_string(random() % 1000000);
}

TEST(LiveProcTest, CopiedProgramIsListedUnderItsNameUntilItEnds) {
  fakes::TempFolder dir;
  const std::string name = UniqueName();
  const std::string path = dir.File(name);
  std::filesystem::copy_file("/bin/sleep", path);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);

  pid_t child = 0;
  std::string arg0 = name;
  std::string seconds = "30";
  char* argv[] = {arg0.data(), seconds.data(), nullptr};
  ASSERT_EQ(posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, environ), 0);

  ProcFs fs;
  NextEntry end = NextEntry::kEntry;
  std::string listed;
  // Until the child has run its exec it still shows under this test's own name.
  Eventually([&] { return (listed = NameOf(fs, child, &end)) == name; });
  EXPECT_EQ(listed, name);
  EXPECT_EQ(end, NextEntry::kEnd);
  EXPECT_EQ(ThreadIds(fs, child), std::vector<uint32_t>{static_cast<uint32_t>(child)});

  ASSERT_EQ(kill(child, SIGKILL), 0);
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
  EXPECT_EQ(NameOf(fs, child, &end), "") << "a zombie is not listed";
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  EXPECT_EQ(NameOf(fs, child, &end), "");
  EXPECT_EQ(end, NextEntry::kEnd);
}

TEST(LiveProcTest, OwnProcessAndItsThreads) {
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  pid_t worker_tid = 0;
  std::thread worker([&] {
    std::unique_lock lock(mutex);
    worker_tid = gettid();
    cv.notify_all();
    cv.wait(lock, [&] { return done; });
  });
  {
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return worker_tid != 0; });
  }

  ProcFs fs;
  // Each scan delivers the first thread; one scan in kFullListingEvery lists the worker too.
  int worker_listed = 0;
  for (uint32_t scan = 0; scan < ProcFs::kFullListingEvery; ++scan) {
    NextEntry end = NextEntry::kEntry;
    EXPECT_EQ(NameOf(fs, getpid(), &end),
              std::filesystem::read_symlink("/proc/self/exe").filename().string());
    std::vector<uint32_t> tids = ThreadIds(fs, getpid());
    EXPECT_NE(std::find(tids.begin(), tids.end(), static_cast<uint32_t>(getpid())), tids.end());
    if (std::find(tids.begin(), tids.end(), static_cast<uint32_t>(worker_tid)) == tids.end()) {
      continue;
    }
    ++worker_listed;
    EXPECT_FALSE(fs.Hung().IsHungThread(static_cast<uint32_t>(worker_tid)));
  }
  EXPECT_EQ(worker_listed, 1);

  {
    std::lock_guard lock(mutex);
    done = true;
  }
  cv.notify_all();
  worker.join();
}

struct DeletedCase {
  std::string name;
  std::string suffix;  // of the file's own name
  bool delete_it;      // whether the executable is deleted while it runs
};

class LiveDeletedTest : public testing::TestWithParam<DeletedCase> {};

// The kernel marks the link of a deleted executable with " (deleted)": the mark goes, while a
// file that is itself named so keeps its whole name.
TEST_P(LiveDeletedTest, NameIsTheFileNameTheProgramHad) {
  fakes::TempFolder dir;
  const std::string name = UniqueName() + GetParam().suffix;
  const std::string path = dir.File(name);
  std::filesystem::copy_file("/bin/sleep", path);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  const pid_t child = Start(path, {"30"});
  ASSERT_GT(child, 0);
  const std::string exe = "/proc/" + std::to_string(child) + "/exe";
  ASSERT_TRUE(Eventually([&] {
    std::error_code error;
    return std::filesystem::read_symlink(exe, error).filename() == name;
  }));
  if (GetParam().delete_it) std::filesystem::remove(path);

  ProcFs fs;  // sees it first now
  NextEntry end = NextEntry::kEntry;
  EXPECT_EQ(NameOf(fs, child, &end), name);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LiveDeletedTest,
                         testing::Values(DeletedCase{"FileNamedDeleted", " (deleted)", false},
                                         DeletedCase{"DeletedExecutable", "", true},
                                         DeletedCase{"DeletedFileNamedDeleted", " (deleted)",
                                                     true}),
                         [](const auto& info) { return info.param.name; });

// A program whose main thread calls pthread_exit while another thread runs is a zombie leader:
// it still runs, under its name, until its last thread ends.
TEST(LiveProcTest, MainThreadThatEndsFirstLeavesTheProgramListedUntilItsEnd) {
  fakes::TempFolder dir;
  const std::string name = UniqueName() + "-main-exits";
  const std::string path = dir.File(name);
  std::filesystem::copy_file(TOLVANE_LOOK_PROGRAM, path);
  int input[2];
  ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  const pid_t child = Start(path, {"main-exits"}, input[0]);
  close(input[0]);
  ASSERT_GT(child, 0);

  ProcFs fs;
  NextEntry end = NextEntry::kEntry;
  ASSERT_TRUE(Eventually([&] { return StateOf(child) == 'Z'; })) << "the main thread has ended";
  for (int scan = 0; scan < 8; ++scan) {
    EXPECT_EQ(NameOf(fs, child, &end), name) << "scan " << scan;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The last thread ends: a zombie without threads, not yet waited for, no longer runs.
  close(input[1]);
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
  EXPECT_EQ(NameOf(fs, child, &end), "");
  EXPECT_EQ(end, NextEntry::kEnd);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
}

// The pid and name of every process one snapshot lists.
std::vector<std::pair<uint32_t, std::string>> ListAll(ProcFs& fs) {
  std::vector<std::pair<uint32_t, std::string>> listed;
  if (!fs.Processes().Open().IsOk()) return listed;
  ProcessEntry entry;
  while (fs.Processes().Next(&entry) == NextEntry::kEntry) {
    listed.emplace_back(entry.pid, std::string(entry.exe_name));
  }
  fs.Processes().Close();
  return listed;
}

// Programs made, run and ended while the looks go on, threads of this process among them: the
// looks that walk the known and the new pids end with the same picture of them as a look that
// lists /proc whole.
TEST(LiveProcTest, LooksBetweenWholeListingsSeeWhatAWholeListingSees) {
  fakes::TempFolder dir;
  const std::string name = UniqueName() + "-churn";
  const std::string path = dir.File(name);
  std::filesystem::copy_file(TOLVANE_LOOK_PROGRAM, path);
  ProcFs walked;
  ListAll(walked);
  std::vector<pid_t> running;
  int walks = 0;
  for (int round = 0; round < 30; ++round) {
    for (int i = 0; i < 8; ++i) {
      // Half end at once, half stay until the test ends them.
      const pid_t child = Start(path, {"sleep", i % 2 == 0 ? "0" : "60"});
      ASSERT_GT(child, 0);
      if (i % 2 == 0) {
        ASSERT_EQ(waitpid(child, nullptr, 0), child);
      } else {
        running.push_back(child);
      }
    }
    std::thread worker([] {});
    worker.join();
    if (round % 5 == 4) {
      ASSERT_EQ(kill(running.front(), SIGKILL), 0);
      ASSERT_EQ(waitpid(running.front(), nullptr, 0), running.front());
      running.erase(running.begin());
    }
    ListAll(walked);
    walks += walked.ListedWhole() ? 0 : 1;
  }
  // Each has run its exec once this holds.
  auto names_of_own = [&](ProcFs& fs) {
    std::vector<std::pair<uint32_t, std::string>> own;
    for (const auto& [pid, listed] : ListAll(fs)) {
      if (std::find(running.begin(), running.end(), static_cast<pid_t>(pid)) != running.end() ||
          listed == name) {
        own.emplace_back(pid, listed);
      }
    }
    std::sort(own.begin(), own.end());
    return own;
  };
  // A whole listing tells when each has run its exec; then a walk, back to back with it, must
  // see the same.
  std::vector<std::pair<uint32_t, std::string>> whole_seen;
  ASSERT_TRUE(Eventually([&] {
    ProcFs whole;
    whole_seen = names_of_own(whole);
    return whole_seen.size() == running.size() &&
           std::all_of(whole_seen.begin(), whole_seen.end(),
                       [&](const auto& p) { return p.second == name; });
  })) << whole_seen.size()
      << " of " << running.size();
  std::vector<std::pair<uint32_t, std::string>> seen;
  for (int tries = 0; tries < 10 && (seen.empty() || walked.ListedWhole()); ++tries) {
    seen = names_of_own(walked);
  }
  ASSERT_FALSE(walked.ListedWhole());
  EXPECT_EQ(seen, whole_seen);
  EXPECT_GT(walks, 0) << "no look walked the known and new pids";
  for (pid_t child : running) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
}

}  // namespace
}  // namespace tolvane::linux_test
