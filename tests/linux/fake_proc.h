// A fake /proc tree in a temporary folder: process folders with stat lines, exe links and tasks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fakes/temp_folder.h"

namespace tolvane::linux_test {

// How a fake process shows its executable.
enum class Exe {
  kLink,        // exe is a link to the given target
  kUnreadable,  // exe exists but is no link (reading it fails as for another user's process)
  kMissing,     // no exe at all (the process is ending)
};

struct FakeProcess {
  uint32_t pid = 0;
  std::string comm;
  char state = 'S';
  uint64_t flags = 0x00400100;  // an ordinary user process
  Exe exe = Exe::kLink;
  std::string exe_target;
  int threads = 1;
  bool has_stat = true;  // false: gone between the listing and the reading of its stat line
};

class FakeProc {
 public:
  std::string Root() const { return dir_.Path().string(); }

  // Writes the folder of p: its stat line and its exe.
  void Add(const FakeProcess& p) {
    auto folder = dir_.Path() / std::to_string(p.pid);
    std::filesystem::create_directories(folder);
    if (p.has_stat) WriteStat(folder / "stat", p.pid, p.comm, p.state, p.flags, p.threads);
    if (p.exe == Exe::kLink) std::filesystem::create_symlink(p.exe_target, folder / "exe");
    if (p.exe == Exe::kUnreadable) std::ofstream(folder / "exe") << "not a link";
  }

  // Writes the stat line of thread tid of process pid.
  void AddThread(uint32_t pid, uint32_t tid, char state) {
    auto folder = dir_.Path() / std::to_string(pid) / "task" / std::to_string(tid);
    std::filesystem::create_directories(folder);
    WriteStat(folder / "stat", tid, "worker", state, 0x00400040, 1);
  }

  // Rewrites the stat line of the single-threaded process p (for a new state).
  void Update(const FakeProcess& p) {
    WriteStat(dir_.Path() / std::to_string(p.pid) / "stat", p.pid, p.comm, p.state, p.flags,
              p.threads);
  }

  void AddFolder(const std::string& relative) {
    std::filesystem::create_directories(dir_.Path() / relative);
  }
  void Remove(const std::string& relative) { std::filesystem::remove_all(dir_.Path() / relative); }

 private:
  static void WriteStat(const std::filesystem::path& file, uint32_t id, const std::string& comm,
                        char state, uint64_t flags, int threads) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // Fields 1-20 as the kernel writes them, then a few of the later ones.
    out << id << " (" << comm << ") " << state << " 1 " << id << ' ' << id << " 0 -1 " << flags
        << " 120 0 0 0 3 1 0 0 20 0 " << threads << " 0 4242 10000000 300\n";
  }

  fakes::TempFolder dir_;
};

}  // namespace tolvane::linux_test
