// The process and thread lists of the Tool Help functions, and the hung-thread test of USER32.
#pragma once

#include "platform/win32/win_api.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/process_list.h"

namespace tolvane::platform::win32 {

// One Tool Help snapshot of all processes, read with Process32First and Process32Next in their
// ANSI forms. Names come back in the system's ANSI code page, byte-exact. Every successful Open
// also starts a new scan for the thread lists that follow its counter.
class ToolhelpProcesses final : public ProcessSnapshot {
 public:
  // scans is counted up by every successful Open; it must outlive this object.
  explicit ToolhelpProcesses(uint64_t& scans) : scans_(scans) {}
  ~ToolhelpProcesses() override;
  ToolhelpProcesses(const ToolhelpProcesses&) = delete;
  ToolhelpProcesses& operator=(const ToolhelpProcesses&) = delete;

  Status Open() override;
  // kEnd when the snapshot has no further entry (ERROR_NO_MORE_FILES), kFailed on any other
  // refusal.
  NextEntry Next(ProcessEntry* entry) override;
  void Close() override;

 private:
  uint64_t& scans_;
  HANDLE snapshot_ = INVALID_HANDLE_VALUE;
  bool first_ = true;
  PROCESSENTRY32 record_{};
};

// The threads of the system, taken as one Tool Help snapshot per scan (the first Open after the
// process list's Open) and served from memory to each process's probe: one system-wide thread
// snapshot per process would make every tick quadratic in the number of threads. Open(pid)
// delivers exactly the threads of pid that the scan's thread snapshot held.
class ToolhelpThreads final : public ThreadSnapshot {
 public:
  // scans is the counter of the process list whose scans this object follows.
  explicit ToolhelpThreads(const uint64_t& scans) : scans_(scans) {}

  // Takes the scan's thread snapshot when this scan has none yet; a failure with GetLastError's
  // number when the OS refuses it (the next Open asks again).
  Status Open(uint32_t pid) override;
  // kFailed after the last thread of pid when the thread listing broke off early.
  NextEntry Next(ThreadEntry* entry) override;
  void Close() override {}

  // How many Tool Help thread snapshots have been taken: one per scan.
  uint64_t SnapshotsTaken() const { return taken_; }

 private:
  Status Take();

  const uint64_t& scans_;
  uint64_t taken_ = 0;
  uint64_t scan_of_list_ = 0;
  bool have_list_ = false;
  bool list_broke_off_ = false;
  std::vector<ThreadEntry> threads_;  // sorted by owner, then by order in the snapshot
  std::size_t next_ = 0;
  std::size_t end_ = 0;
};

// IsHungThread from USER32, looked up at run time as no import library carries it. Where USER32
// lacks it, a thread counts as hung when IsHungAppWindow says so of any of its windows.
class User32HungTest final : public HungThreadTest {
 public:
  User32HungTest();
  bool IsHungThread(uint32_t tid) override;

 private:
  using IsHungThreadFn = BOOL(WINAPI*)(DWORD);
  IsHungThreadFn is_hung_thread_ = nullptr;
};

}  // namespace tolvane::platform::win32
