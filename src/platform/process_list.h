// The OS's lists of running processes and threads, as the scan and the hung-thread probe read them.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/status.h"

namespace tolvane::platform {

// One process of a process snapshot.
struct ProcessEntry {
  uint32_t pid = 0;
  // The executable's file name without folders, byte-exact as the OS gives it (may be empty).
  // Valid until the next call on the snapshot that delivered it.
  std::string_view exe_name;
};

// One thread of a thread snapshot.
struct ThreadEntry {
  uint32_t tid = 0;
  uint32_t owner_pid = 0;
};

// The outcome of asking a snapshot for its next entry.
enum class NextEntry {
  kEntry,   // an entry was written to the caller's record
  kEnd,     // every entry has been delivered; the record is untouched
  kFailed,  // the listing broke off before its end; the record is untouched
};

// A snapshot of every process of the system, read from its first entry to its last.
class ProcessSnapshot {
 public:
  virtual ~ProcessSnapshot() = default;

  // Takes a new snapshot of all processes. Returns a failure, with the OS's error number, when
  // the OS refuses; then nothing is open and Close must not be called. After success, Close must
  // be called once.
  virtual Status Open() = 0;

  // Delivers the next process of the open snapshot (the first one after Open).
  virtual NextEntry Next(ProcessEntry* entry) = 0;

  // Right after a successful Open, for a caller that keeps what it made of the last snapshot
  // read to its end: where the OS can tell that this one holds exactly the same processes (pids
  // and names, in the same order) and that no thread of them needs probing, ends the snapshot
  // (Next then delivers nothing) and returns true. Otherwise returns false and Next delivers as
  // usual. Only some implementations can tell; the others always return false.
  virtual bool EndIfRepeat() { return false; }

  // Releases the snapshot taken by the last successful Open.
  virtual void Close() = 0;
};

// A snapshot of threads, taken to probe the threads of one process.
class ThreadSnapshot {
 public:
  virtual ~ThreadSnapshot() = default;

  // Takes a snapshot that holds every thread of process pid running at that moment, or, where
  // an implementation lists all threads of pid only at some snapshots, at the others at least
  // those that it found not answering at their last probe (it may add a few more). A thread that
  // stops answering is then delivered from the next full listing on, at every snapshot for as
  // long as it does not answer, so its hang is found and told once per episode as with full
  // snapshots, only later by up to the time between two full listings, which such an
  // implementation names and weighs against the cost of reading threads. The snapshot may hold
  // threads of other processes too; the caller passes over those whose owner is not pid.
  // Returns a failure, with the OS's error number, when the OS refuses; then nothing is open and
  // Close must not be called.
  virtual Status Open(uint32_t pid) = 0;

  // Delivers the next thread of the open snapshot (the first one after Open).
  virtual NextEntry Next(ThreadEntry* entry) = 0;

  // Releases the snapshot taken by the last successful Open.
  virtual void Close() = 0;
};

// The OS's test of whether a thread has stopped answering.
class HungThreadTest {
 public:
  virtual ~HungThreadTest() = default;

  // True when the OS counts thread tid as hung: not answering for 5 seconds or more. The probe
  // asks right after the thread snapshot delivered tid, before asking for the next thread.
  virtual bool IsHungThread(uint32_t tid) = 0;
};

}  // namespace tolvane::platform
