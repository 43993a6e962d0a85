// The process scan: the sorted executable names of all running processes, and the hung-thread
// probe.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "monitor/monitor_types.h"
#include "platform/process_list.h"
#include "platform/runtime.h"

namespace tolvane::monitor {

struct ScanPlatform {
  platform::ProcessSnapshot& processes;
  platform::ThreadSnapshot& threads;
  platform::HungThreadTest& hung;
  platform::Diagnostics& diagnostics;
};

// Puts proc_now[0] to proc_now[n] in ascending ordinal order; nothing when n is below 0. When
// the first head and the last tail names appended to proc_now are those appended to sorted (a
// list in ascending order), their order is taken from sorted and only the others are compared.
void Sort_Process(Name_List& proc_now, int32_t n, const Name_List& sorted = Name_List(),
                  int32_t head = 0, int32_t tail = 0);

// What one scan compared with a baseline brought.
enum class ScanResult {
  kFailed,     // no whole list: the snapshot was refused, held no process or broke off
  kChanged,    // a new list, other than the baseline's
  kUnchanged,  // the baseline's names in the order in which they were appended to it
};

class ProcessScan {
 public:
  explicit ProcessScan(ScanPlatform platform) : os_(platform) {}

  // Fills proc_now with the names of one process snapshot, sorted, and sets proc_now_max to its
  // upper index. Returns true when the OS delivered a whole list of at least one process. On
  // false (snapshot refused, no process at all, listing broken off) proc_now and proc_now_max
  // hold what they held before and the caller must not use them as a new list.
  bool Scan_Process(Name_List& proc_now, int32_t& proc_now_max);

  // The same, compared with baseline (a sorted list other than proc_now) on the way. When the
  // OS delivered exactly the names appended to baseline, in the order they were appended,
  // returns kUnchanged and leaves proc_now and proc_now_max as they were: the sorted list would
  // be baseline's own. Otherwise as above, kChanged for true and kFailed for false. Each entry
  // is probed by Check_Hung either way, in the OS's order.
  //
  // baseline_is_last_scan: baseline holds the names of the last whole scan, in the order the OS
  // delivered them. Where the OS can tell that its snapshot repeats that scan and that no thread
  // of it needs probing (ProcessSnapshot::EndIfRepeat), nothing is read: kUnchanged, and the
  // hung threads told of stay as they were.
  ScanResult Scan_Process(const Name_List& baseline, Name_List& proc_now, int32_t& proc_now_max,
                          bool baseline_is_last_scan = false);

  // Probes the threads of process pid (running name) for hung ones and tells the user once per
  // hang episode of each thread.
  void Check_Hung(uint32_t pid, std::string_view name);

 private:
  using ThreadKey = std::pair<uint32_t, uint32_t>;  // pid, tid

  ScanPlatform os_;
  // Hung threads already told of: those of the previous scan, and those found in this one.
  std::vector<ThreadKey> hung_before_;
  std::vector<ThreadKey> hung_now_;
  Name_List scratch_;
};

}  // namespace tolvane::monitor
