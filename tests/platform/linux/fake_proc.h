// A fake /proc tree in a temporary folder: process folders with stat lines, exe links, command
// lines and tasks.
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
  uint64_t start_time = 4242;
  uint64_t start_code = 0x5000;  // where its program's code starts
  std::string cmdline;           // its arguments, each ended by a NUL
  uint32_t tgid = 0;             // its thread group (0: its own pid; another: a thread of that)
};

class FakeProc {
 public:
  std::string Root() const { return dir_.Path().string(); }

  // Writes the folder of p: its stat line and its exe.
  void Add(const FakeProcess& p) {
    auto folder = dir_.Path() / std::to_string(p.pid);
    std::filesystem::create_directories(folder);
    if (p.has_stat) Update(p);
    std::ofstream(folder / "status") << "Name:\t" << p.comm << "\nTgid:\t"
                                     << (p.tgid ? p.tgid : p.pid) << "\nPid:\t" << p.pid << "\n";
    SetExe(folder, p.exe, p.exe_target);
    std::ofstream(folder / "cmdline", std::ios::binary) << p.cmdline;
  }

  // Writes the stat line of thread tid of process pid, and its exe when exe is kLink.
  void AddThread(uint32_t pid, uint32_t tid, char state, Exe exe = Exe::kMissing,
                 const std::string& exe_target = "") {
    auto folder = dir_.Path() / std::to_string(pid) / "task" / std::to_string(tid);
    std::filesystem::create_directories(folder);
    WriteStat(folder / "stat", tid, "worker", state, 0x00400040, 1, 4242, 0x5000);
    SetExe(folder, exe, exe_target);
  }

  // Rewrites the stat line of process p (for a new state, command name, ...).
  void Update(const FakeProcess& p) {
    WriteStat(dir_.Path() / std::to_string(p.pid) / "stat", p.pid, p.comm, p.state, p.flags,
              p.threads, p.start_time, p.start_code);
  }

  // Makes process pid's exe what exe says.
  void UpdateExe(uint32_t pid, Exe exe, const std::string& exe_target = "") {
    SetExe(dir_.Path() / std::to_string(pid), exe, exe_target);
  }

  // The last pid the kernel gave, as ns_last_pid tells it, and the highest pid it gives.
  void SetLastPid(uint32_t pid) { Write("sys/kernel/ns_last_pid", std::to_string(pid) + "\n"); }
  void SetPidMax(uint32_t pid_max) { Write("sys/kernel/pid_max", std::to_string(pid_max) + "\n"); }

  // Creates an empty file at relative and returns its path.
  std::string AddFile(const std::string& relative) {
    auto path = dir_.Path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream{path};
    return path.string();
  }

  void AddFolder(const std::string& relative) {
    std::filesystem::create_directories(dir_.Path() / relative);
  }
  void Remove(const std::string& relative) { std::filesystem::remove_all(dir_.Path() / relative); }

 private:
  void Write(const std::string& relative, const std::string& text) {
    auto path = dir_.Path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::trunc) << text;
  }

  static void SetExe(const std::filesystem::path& folder, Exe exe, const std::string& target) {
    std::filesystem::remove(folder / "exe");
    if (exe == Exe::kLink) std::filesystem::create_symlink(target, folder / "exe");
    if (exe == Exe::kUnreadable) std::ofstream(folder / "exe") << "not a link";
  }

  static void WriteStat(const std::filesystem::path& file, uint32_t id, const std::string& comm,
                        char state, uint64_t flags, int threads, uint64_t start_time,
                        uint64_t start_code) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // Fields 1-26 as the kernel writes them, then a few of the later ones.
    out << id << " (" << comm << ") " << state << " 1 " << id << ' ' << id << " 0 -1 " << flags
        << " 120 0 0 0 3 1 0 0 20 0 " << threads << " 0 " << start_time << " 10000000 300 "
        << "18446744073709551615 " << start_code << " 20480 140737488347136\n";
  }

  fakes::TempFolder dir_;
};

}  // namespace tolvane::linux_test
