// Scan_Process, Sort_Process and Check_Hung: one snapshot of the processes, sorted, each probed.
#include "monitor/process_scan.h"

#include <algorithm>
#include <string>

#include "monitor/printable_name.h"

namespace tolvane::monitor {

namespace {
std::string Printable(std::string_view name) {
  std::string out;
  AppendPrintable(out, name);
  return out;
}
}  // namespace

void Sort_Process(Name_List& proc_now, int32_t n, const Name_List& sorted, int32_t head,
                  int32_t tail) {
  if (n < 0) return;
  proc_now.SortAlong(sorted, head, tail);
}

bool ProcessScan::Scan_Process(Name_List& proc_now, int32_t& proc_now_max) {
  // An empty baseline: every whole list differs from it.
  return Scan_Process(Name_List(), proc_now, proc_now_max) == ScanResult::kChanged;
}

ScanResult ProcessScan::Scan_Process(const Name_List& baseline, Name_List& proc_now,
                                     int32_t& proc_now_max, bool baseline_is_last_scan) {
  if (!os_.processes.Open().IsOk()) return ScanResult::kFailed;
  if (baseline_is_last_scan && baseline.Count() > 0 && os_.processes.EndIfRepeat()) {
    os_.processes.Close();
    return ScanResult::kUnchanged;
  }

  // The names are gathered apart and handed over only when the whole list came through, so a
  // listing that breaks off never replaces a good list with a partial one. While the OS repeats
  // the baseline's names in their order, nothing is copied: the first `same` entries are the
  // baseline's, and only at the first difference are they copied and the rest appended.
  scratch_.Clear();
  hung_now_.clear();
  int32_t same = 0;
  bool differs = false;
  platform::ProcessEntry entry;
  platform::NextEntry next;
  while ((next = os_.processes.Next(&entry)) == platform::NextEntry::kEntry) {
    if (!differs && same < baseline.Count() && baseline.Appended(same) == entry.exe_name) {
      ++same;
    } else {
      if (!differs) scratch_.AppendFirst(baseline, same);
      differs = true;
      scratch_.Append(entry.exe_name);
    }
    Check_Hung(entry.pid, entry.exe_name);
  }
  os_.processes.Close();

  // Threads that were hung before and are not now have recovered or gone; a new hang of theirs
  // is a new episode. A listing that broke off did not look at every process, so the hangs told
  // of before are kept beside those it found.
  if (next == platform::NextEntry::kFailed) {
    hung_now_.insert(hung_now_.end(), hung_before_.begin(), hung_before_.end());
  }
  hung_before_.swap(hung_now_);
  std::sort(hung_before_.begin(), hung_before_.end());
  hung_before_.erase(std::unique(hung_before_.begin(), hung_before_.end()), hung_before_.end());

  // This program's own process is always running, so a snapshot without any process is a
  // failure of the OS, not a list in which every program has ended.
  if (next == platform::NextEntry::kFailed || (!differs && same == 0)) return ScanResult::kFailed;
  if (!differs) {
    if (same == baseline.Count()) return ScanResult::kUnchanged;
    scratch_.AppendFirst(baseline, same);  // the OS listed fewer: the baseline's first ones
  }

  // Between two looks most processes stay where they were: the look's names before its first
  // difference and after its last one are the baseline's, and keep the baseline's order.
  const int32_t head = same;
  const int32_t room = std::min(scratch_.Count(), baseline.Count()) - head;
  int32_t tail = 0;
  while (tail < room &&
         scratch_.Appended(scratch_.Max() - tail) == baseline.Appended(baseline.Max() - tail)) {
    ++tail;
  }
  proc_now.Swap(scratch_);
  proc_now_max = proc_now.Max();
  Sort_Process(proc_now, proc_now_max, baseline, head, tail);
  return ScanResult::kChanged;
}

void ProcessScan::Check_Hung(uint32_t pid, std::string_view name) {
  if (!os_.threads.Open(pid).IsOk()) return;
  platform::ThreadEntry thread;
  while (os_.threads.Next(&thread) == platform::NextEntry::kEntry) {
    if (thread.owner_pid != pid || !os_.hung.IsHungThread(thread.tid)) continue;
    const ThreadKey key{pid, thread.tid};
    hung_now_.push_back(key);
    if (!std::binary_search(hung_before_.begin(), hung_before_.end(), key)) {
      os_.diagnostics.Warn("not responding: " + Printable(name) + " (process " +
                           std::to_string(pid) + ", thread " + std::to_string(thread.tid) + ")");
    }
  }
  os_.threads.Close();
}

}  // namespace tolvane::monitor
