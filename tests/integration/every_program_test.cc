// tolvane-console --every-program watching real short-lived programs: the kernel's process events
// as root, the inotify wake-ups as a normal user, and a flood of execs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "child_process.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using tolvane::child_process::Eventually;
using tolvane::child_process::Read;
using tolvane::child_process::Spawn;
using tolvane::child_process::Wait;

// The lines of text, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// How the copy under test is run.
enum class Watch { kPlain, kEvery, kEveryAsNormalUser };

class EveryProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These tests count every exec of the machine: one at a time, also across build folders.
    lock_ = open("/tmp/tolvane-exec-tests.lock", O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (lock_ >= 0) flock(lock_, LOCK_EX);
    dir_ = fs::temp_directory_path() / ("tolvane-every-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    // A normal user must be able to write the copy's files.
    fs::permissions(dir_, fs::perms::all);
    fs::copy_file(TOLVANE_CONSOLE_BINARY, dir_ / "tolvane-console");
  }
  void TearDown() override {
    if (tolvane_ > 0) {
      kill(tolvane_, SIGKILL);
      Wait(tolvane_);
    }
    fs::remove_all(dir_);
    if (lock_ >= 0) close(lock_);
  }

  // Starts the copy and waits until it says how it watches and its first look has passed.
  void Start(Watch watch) {
    std::vector<std::string> argv;
    if (watch == Watch::kEveryAsNormalUser && getuid() == 0) {
      argv = {"/usr/bin/setpriv",
              "--reuid=nobody",
              "--regid=nogroup",
              "--clear-groups",
              "--inh-caps=-all",
              "--bounding-set=-all",
              "--"};
    }
    argv.push_back((dir_ / "tolvane-console").string());
    if (watch != Watch::kPlain) argv.push_back("--every-program");
    tolvane_ = Spawn(argv, dir_ / "out.txt", dir_ / "err.txt");
    ASSERT_GT(tolvane_, 0);
    if (watch != Watch::kPlain) {
      ASSERT_TRUE(Eventually(
          [&] { return Read(dir_ / "err.txt").find("every program") != std::string::npos; }));
    }
    ASSERT_TRUE(Looked()) << Read(dir_ / "out.txt") << Read(dir_ / "err.txt");
  }
  // Waits until a whole look has passed since the call: with the process events, until the
  // events up to the call have been reported.
  bool Looked() const {
    return tolvane::child_process::WaitForALook(dir_, tolvane_, [this](const std::string& name) {
      return Read(dir_ / "out.txt").find("] " + name + "\n") != std::string::npos;
    });
  }
  void End() {
    EXPECT_TRUE(Looked());  // the reports of the last programs have come
    kill(tolvane_, SIGTERM);
    EXPECT_EQ(Wait(tolvane_), 0);
    tolvane_ = -1;
  }

  // Copies of sleep under count distinct names, each run for 20 ms, one after another.
  std::vector<std::string> RunShortPrograms(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
      names.push_back("tvep" + std::to_string(getpid()) + "x" + std::to_string(i));
      fs::copy_file("/bin/sleep", dir_ / "bin" / names.back());
    }
    for (const std::string& name : names) {
      const pid_t pid = Spawn({(dir_ / "bin" / name).string(), "0.02"});
      EXPECT_GT(pid, 0);
      Wait(pid);
    }
    return names;
  }

  // For each name: the index of its Start and its Stop among lines whose kind text is start and
  // stop (-1 when missing), and how often it shows. The name follows the first `before`.
  struct Seen {
    int start = -1;
    int stop = -1;
    int count = 0;
  };
  static std::map<std::string, Seen> Find(const std::vector<std::string>& lines,
                                          const std::string& start, const std::string& stop,
                                          const std::string& before,
                                          const std::vector<std::string>& names) {
    std::map<std::string, Seen> seen;
    for (const std::string& name : names) seen[name];
    for (size_t i = 0; i < lines.size(); ++i) {
      const size_t at = lines[i].find(before);
      if (at == std::string::npos) continue;
      auto it = seen.find(lines[i].substr(at + before.size()));
      if (it == seen.end()) continue;
      ++it->second.count;
      if (lines[i].rfind(start, 0) == 0) it->second.start = static_cast<int>(i);
      if (lines[i].rfind(stop, 0) == 0) it->second.stop = static_cast<int>(i);
    }
    return seen;
  }
  static int Caught(const std::map<std::string, Seen>& seen) {
    return static_cast<int>(std::count_if(seen.begin(), seen.end(), [](const auto& s) {
      return s.second.start >= 0 && s.second.stop > s.second.start;
    }));
  }

  fs::path dir_;
  pid_t tolvane_ = -1;
  int lock_ = -1;
};

constexpr int kPrograms = 200;

// How many programs text tells of as not listed one by one, over all its episodes: too fast to
// list, or summed as a flood of one name.
uint64_t Counted(const std::string& text) {
  uint64_t counted = 0;
  const std::regex told(
      "(\\d+) programs? started and ended too fast to list|: ([\\d,]+) starts and ends");
  for (std::sregex_iterator it(text.begin(), text.end(), told), end; it != end; ++it) {
    std::string digits = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
    std::erase(digits, ',');
    counted += std::stoull(digits);
  }
  return counted;
}

TEST_F(EveryProgramTest, AsRootEveryShortProgramStartsAndStopsOnce) {
  if (geteuid() != 0) GTEST_SKIP() << "the kernel's process events need CAP_NET_ADMIN";
  Start(Watch::kEvery);
  EXPECT_NE(Read(dir_ / "err.txt").find("from the kernel's process events"), std::string::npos);
  const std::vector<std::string> names = RunShortPrograms(kPrograms);
  End();
  const auto listed = Find(Lines(Read(dir_ / "out.txt")), "<Start>", "<Stop> ", "] ", names);
  const auto logged = Find(Lines(Read(dir_ / "Tolvane.csv")), "Start,", "Stop,", "] ,", names);
  const std::string out = Read(dir_ / "out.txt");
  // The test needs a machine that other programs do not flood with execs meanwhile: a flood
  // turns the listing into counting. A program is never lost unseen, though: the ones not
  // listed must be counted.
  const auto missing = static_cast<uint64_t>(std::count_if(
      listed.begin(), listed.end(), [](const auto& s) { return s.second.count == 0; }));
  if (missing > 0 && Counted(out) >= missing) {
    GTEST_SKIP() << "other programs flooded the machine with execs: " << missing
                 << " of ours not listed, " << Counted(out) << " counted as too fast to list";
  }
  for (const std::string& name : names) {
    std::string shown;  // the lines of this name, to show when a check fails
    for (const std::string& line : Lines(out)) {
      if (line.ends_with("] " + name)) shown += line + "\n";
    }
    SCOPED_TRACE(name + "\n" + shown);
    EXPECT_EQ(listed.at(name).count, 2);
    EXPECT_GT(listed.at(name).stop, listed.at(name).start);
    EXPECT_GE(listed.at(name).start, 0);
    EXPECT_EQ(logged.at(name).count, 2);
    EXPECT_GT(logged.at(name).stop, logged.at(name).start);
    EXPECT_GE(logged.at(name).start, 0);
  }
}

TEST_F(EveryProgramTest, AsANormalUserTheInotifyWakeUpsCatchAShare) {
  Start(Watch::kEveryAsNormalUser);
  EXPECT_NE(Read(dir_ / "err.txt")
                .find("an extra look at the new processes when an executable is opened"),
            std::string::npos)
      << Read(dir_ / "err.txt");
  const std::vector<std::string> names = RunShortPrograms(kPrograms);
  End();
  const auto listed = Find(Lines(Read(dir_ / "out.txt")), "<Start>", "<Stop> ", "] ", names);
  const int caught = Caught(listed);
  std::printf("inotify wake-ups caught %d of %d programs of 20 ms (%d%%)\n", caught, kPrograms,
              caught * 100 / kPrograms);
  RecordProperty("caught", caught);
  EXPECT_GT(caught, 0);
  for (const auto& [name, seen] : listed) {
    if (seen.start >= 0 || seen.stop >= 0) {
      EXPECT_GT(seen.stop, seen.start) << name;  // never a Stop before its Start
      EXPECT_EQ(seen.count, 2) << name;
    }
  }
}

TEST_F(EveryProgramTest, WithoutTheOptionOnlyTheLooksReport) {
  Start(Watch::kPlain);
  const std::vector<std::string> names = RunShortPrograms(kPrograms);
  End();
  EXPECT_EQ(Read(dir_ / "err.txt").find("every program"), std::string::npos);
  const auto listed = Find(Lines(Read(dir_ / "out.txt")), "<Start>", "<Stop> ", "] ", names);
  const int caught = Caught(listed);
  std::printf("the half-second looks alone caught %d of %d programs of 20 ms\n", caught, kPrograms);
  // A look sees a 20 ms program only when it happens to run at that moment.
  EXPECT_LT(caught, kPrograms / 2);
}

// With so few descriptors that the thread between two ticks gets none to be stopped by, an
// ending signal still ends the program, which goes on to save the options: they are saved, or
// it says that the descriptor they need is not free.
TEST_F(EveryProgramTest, UnderATightDescriptorLimitAnEndingSignalEndsItAndSavesTheOptions) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers' own checks open descriptors (UBSan tests memory through a pipe) and, with
  // none left, report the program's valid objects as invalid.
  GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
  tolvane_ = Spawn({"/bin/sh", "-c", "ulimit -n 5 && exec \"$0\" --every-program",
                    (dir_ / "tolvane-console").string()},
                   dir_ / "out.txt", dir_ / "err.txt");
  ASSERT_GT(tolvane_, 0);
  ASSERT_TRUE(Eventually([&] {
    return Read(dir_ / "err.txt").find("every program") != std::string::npos &&
           tolvane::child_process::TakesEndingSignals(tolvane_);
  })) << Read(dir_ / "err.txt");
  kill(tolvane_, SIGTERM);
  ASSERT_TRUE(Eventually([&] { return tolvane::child_process::Ended(tolvane_); }))
      << "SIGTERM did not end it\n"
      << Read(dir_ / "err.txt");
  const int status = Wait(tolvane_);
  tolvane_ = -1;
  EXPECT_TRUE(WIFEXITED(status)) << status;
  const std::string told = Read(dir_ / "err.txt");
  EXPECT_TRUE(Read(dir_ / "Tolvane.ini").find("Start=") != std::string::npos ||
              told.find("the options could not be saved") != std::string::npos)
      << told;
}

// Under a limit of open files that leaves the source of the events its descriptors but none for
// the thread that waits on it, --every-program gives way to the half-second looks and lets go of
// those descriptors, which the looks need: programs are still reported. The limits go up until
// one gives the source but not its thread.
TEST_F(EveryProgramTest, ASourceWithoutItsThreadLeavesItsDescriptorsToTheLooks) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
  for (int limit = 6; limit <= 16; ++limit) {
    SCOPED_TRACE("ulimit -n " + std::to_string(limit));
    fs::remove(dir_ / "Tolvane.ini");
    tolvane_ = Spawn(
        {"/bin/sh", "-c", "ulimit -n " + std::to_string(limit) + " && exec \"$0\" --every-program",
         (dir_ / "tolvane-console").string()},
        dir_ / "out.txt", dir_ / "err.txt");
    ASSERT_GT(tolvane_, 0);
    ASSERT_TRUE(Eventually([&] {
      return Read(dir_ / "err.txt").find("only the half-second looks") != std::string::npos ||
             Read(dir_ / "err.txt").find("every program: from") != std::string::npos ||
             Read(dir_ / "err.txt").find("every program: an extra look") != std::string::npos;
    })) << Read(dir_ / "err.txt");
    ASSERT_TRUE(Eventually([&] { return tolvane::child_process::TakesEndingSignals(tolvane_); }));
    const bool without_thread =
        Read(dir_ / "err.txt").find("(no thread for it: ") != std::string::npos;
    if (without_thread) {
      EXPECT_TRUE(Looked()) << Read(dir_ / "err.txt");
    }
    kill(tolvane_, SIGTERM);
    EXPECT_EQ(Wait(tolvane_), 0);
    tolvane_ = -1;
    if (without_thread) return;
  }
  GTEST_SKIP() << "no limit left the source without its thread";
}

// Samples of the copy's main thread (its ticks) and its memory while a flood of execs goes on.
struct Sample {
  Clock::time_point at;
  uint64_t wakes = 0;  // the main thread's voluntary context switches
  uint64_t rss_kb = 0;
};

Sample Take(pid_t pid) {
  Sample s;
  s.at = Clock::now();
  const std::string main_thread =
      Read("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
  constexpr std::string_view kSwitches = "voluntary_ctxt_switches:";
  if (const size_t at = main_thread.find(kSwitches); at != std::string::npos) {
    s.wakes = std::stoull(main_thread.substr(at + kSwitches.size()));
  }
  const std::string status = Read("/proc/" + std::to_string(pid) + "/status");
  if (const size_t at = status.find("VmRSS:"); at != std::string::npos) {
    s.rss_kb = std::stoull(status.substr(at + 6));
  }
  return s;
}

// The most that the copy's memory may grow in a flood, as a share of its memory before it: what
// it holds is bounded by what runs, not by how many programs ran.
constexpr double kMostGrowth = 0.5;

TEST_F(EveryProgramTest, AFloodOfExecsKeepsTheTicksAndTheMemoryAndIsCounted) {
  if (geteuid() != 0) GTEST_SKIP() << "the kernel's process events need CAP_NET_ADMIN";
#ifdef __SANITIZE_ADDRESS__
  // AddressSanitizer keeps freed memory aside, up to 256 MB, to catch late uses of it: the
  // flood's reports would fill that and read as growth. Kept small, its growth stays within the
  // bound, and a growth with every program still shows.
  const char* asan_options = getenv("ASAN_OPTIONS");
  const std::string saved = asan_options != nullptr ? asan_options : "";
  setenv("ASAN_OPTIONS",
         (saved + ":quarantine_size_mb=2:thread_local_quarantine_size_kb=256").c_str(), 1);
  Start(Watch::kEvery);
  if (asan_options != nullptr) {
    setenv("ASAN_OPTIONS", saved.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
#else
  Start(Watch::kEvery);
#endif
  // The memory it needs for what runs now: the baseline of this run.
  const uint64_t baseline_rss = Take(tolvane_).rss_kb;
  ASSERT_GT(baseline_rss, 0u);
  constexpr int kRate = 5000;  // execs a second, for 10 s
  constexpr auto kFlood = std::chrono::seconds(10);
  constexpr int kWorkers = 16;
  // Distinct names, as a build runs its compilers, assemblers and linkers.
  constexpr int kNames = 64;
  std::vector<std::string> programs;
  for (int i = 0; i < kNames; ++i) {
    programs.push_back((dir_ / "bin" / ("tvfl" + std::to_string(i))).string());
    fs::copy_file("/bin/true", programs.back());
  }
  std::atomic<long> execs{0};
  const auto begin = Clock::now();
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      const auto every = std::chrono::nanoseconds(1000000000LL * kWorkers / kRate);
      auto next = begin + every * w / kWorkers;
      while (Clock::now() - begin < kFlood) {
        std::this_thread::sleep_until(next);
        next += every;
        const pid_t pid = Spawn({programs[static_cast<size_t>(execs.load() % kNames)]});
        Wait(pid);
        ++execs;
      }
    });
  }
  std::vector<Sample> samples;
  while (Clock::now() - begin < kFlood) {
    samples.push_back(Take(tolvane_));
    std::this_thread::sleep_for(milliseconds(10));
  }
  for (auto& w : workers) w.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  End();

  // The main thread sleeps between its ticks: each time it went to sleep again, a tick ran.
  std::vector<double> ticks;
  for (size_t i = 1; i < samples.size(); ++i) {
    if (samples[i].wakes != samples[i - 1].wakes) {
      const double t = std::chrono::duration<double>(samples[i].at - begin).count();
      if (ticks.empty() || t - ticks.back() > 0.2) ticks.push_back(t);
    }
  }
  double longest = 0;
  for (size_t i = 1; i < ticks.size(); ++i) longest = std::max(longest, ticks[i] - ticks[i - 1]);
  uint64_t last_rss = 0, most_rss = 0;
  for (const Sample& s : samples) {
    if (s.rss_kb == 0) continue;
    last_rss = s.rss_kb;
    most_rss = std::max(most_rss, s.rss_kb);
  }
  const std::string out = Read(dir_ / "out.txt");
  const uint64_t counted = Counted(out);
  const bool told = counted > 0;
  std::printf(
      "flood: %ld execs in %.1f s (%.0f a second); %zu ticks seen, longest gap %.2f s; RSS %llu "
      "kB before, %llu kB at most, %llu kB at the end; %zu lines listed, %s\n",
      execs.load(), seconds, execs.load() / seconds, ticks.size(), longest,
      static_cast<unsigned long long>(baseline_rss), static_cast<unsigned long long>(most_rss),
      static_cast<unsigned long long>(last_rss), Lines(out).size(),
      told ? (std::to_string(counted) + " counted as too fast to list").c_str()
           : "nothing counted");
  // Generous bounds: the rhythm is half a second, a loaded machine may stretch it.
  EXPECT_GE(ticks.size(), 12u);
  EXPECT_LT(longest, 1.5);
  EXPECT_LE(static_cast<double>(most_rss), static_cast<double>(baseline_rss) * (1 + kMostGrowth))
      << "RSS " << baseline_rss << " kB before the flood";
  // More execs than can be listed: most of them are counted, and far fewer lines than execs come.
  // A machine too busy to make the flood cannot show that part.
  if (execs.load() / seconds < 2000) {
    std::printf("the machine made too few execs a second for the count to be checked\n");
    return;
  }
  EXPECT_GT(counted, static_cast<uint64_t>(execs.load() / 2));
  EXPECT_LT(Lines(out).size(), static_cast<size_t>(execs.load()));
}

}  // namespace
