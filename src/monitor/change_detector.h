// The change detector: one tick compares a fresh scan with the previous one and reports the
// changes.
#pragma once

#include <cstdint>

#include "monitor/event_report.h"
#include "monitor/monitor_types.h"
#include "monitor/process_scan.h"
#include "platform/check_boxes.h"

namespace tolvane::monitor {

class ChangeDetector {
 public:
  ChangeDetector(ProcessScan& scan, EventReport& report, const platform::CheckBoxes& options)
      : scan_(scan), report_(report), options_(options) {}

  // Start-up: sets both upper indexes to 0 and forgets any baseline, so the next tick only takes
  // a new one.
  void Reset();

  // One tick: scan, report every name that ended (Stop) and then every name that started
  // (Start), and keep the scan as the baseline of the next tick. Returns false when the scan
  // brought no whole list (nothing reported, the baseline kept).
  bool Timer1_Timer();

  // Replaces the baseline, when there is one, with the names that fill(Name_List&) writes in
  // ascending order: what the next tick compares with.
  template <typename Fill>
  void RefillBaseline(Fill fill) {
    if (!has_baseline_) return;
    // Filled into the list that is free between two ticks. The same names leave the baseline
    // as it is, in the order the last scan delivered them, which an unchanged next scan
    // repeats.
    fill(proc_now_);
    if (!SameNames(proc_now_, proc_old_)) {
      proc_old_.Swap(proc_now_);
      proc_old_max_ = proc_old_.Max();
      old_is_last_scan_ = false;
    }
    proc_now_.Clear();
  }

  // Whether the baseline holds the names of the last whole scan, in the order the OS delivered
  // them: not yet at start-up, nor once RefillBaseline has put other names in their place.
  bool BaselineIsLastScan() const { return old_is_last_scan_; }

  const Name_List& Proc_Old() const { return proc_old_; }
  int32_t Proc_Old_Max() const { return proc_old_max_; }
  int32_t Proc_Now_Max() const { return proc_now_max_; }

 private:
  void StopPass();
  void StartPass();

  ProcessScan& scan_;
  EventReport& report_;
  const platform::CheckBoxes& options_;
  Name_List proc_now_;
  Name_List proc_old_;
  int32_t proc_now_max_ = 0;
  int32_t proc_old_max_ = 0;
  // Whether proc_old_ holds a scan to compare with; false from start-up to the first good scan.
  bool has_baseline_ = false;
  bool old_is_last_scan_ = false;
};

}  // namespace tolvane::monitor
