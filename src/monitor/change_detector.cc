// The tick: scan, Stop pass, Start pass, new baseline.
#include "monitor/change_detector.h"

namespace tolvane::monitor {

namespace {

// Calls report(name) for every entry of walked that has no equal name in other. Both lists are
// in ascending order, so one merge walk decides membership: each entry is reported once when its
// name is missing from other, and never when other holds it at least once.
template <typename Report>
void ReportMissing(const Name_List& walked, const Name_List& other, Report report) {
  int32_t i = 0;
  for (int32_t j = 0; j < walked.Count(); ++j) {
    const std::string& name = walked[j];
    while (i < other.Count() && other[i] < name) ++i;
    if (i == other.Count() || other[i] != name) report(name);
  }
}

}  // namespace

void ChangeDetector::Reset() {
  proc_old_max_ = 0;
  proc_now_max_ = 0;
  proc_old_.Clear();
  proc_now_.Clear();
  has_baseline_ = false;
  old_is_last_scan_ = false;
}

bool ChangeDetector::Timer1_Timer() {
  // A scan that brought no whole list reports nothing and keeps the baseline, so a passing
  // failure of the OS never shows as every program ending and starting again.
  // While there is no baseline proc_old_ is empty, and no whole list is the same as that.
  switch (scan_.Scan_Process(proc_old_, proc_now_, proc_now_max_, old_is_last_scan_)) {
    case ScanResult::kFailed:
      proc_now_.Clear();
      return false;
    case ScanResult::kUnchanged:
      // The OS listed the baseline's names in the baseline's own order: the sorted scan would
      // be the baseline, both passes would report nothing, and the baseline stays as it is.
      proc_now_max_ = proc_old_max_;
      old_is_last_scan_ = true;
      return true;
    case ScanResult::kChanged:
      break;
  }
  if (has_baseline_) {
    if (platform::IsOn(options_, platform::Option::kStop)) StopPass();
    if (platform::IsOn(options_, platform::Option::kStart)) StartPass();
  }
  // The baseline moves on at every tick, whatever the options say.
  proc_old_.Swap(proc_now_);
  proc_old_max_ = proc_now_max_;
  proc_now_.Clear();
  has_baseline_ = true;
  old_is_last_scan_ = true;
  return true;
}

void ChangeDetector::StopPass() {
  ReportMissing(proc_old_, proc_now_,
                [this](const std::string& name) { report_.Report_Event(EventKind::Stop, name); });
}

void ChangeDetector::StartPass() {
  ReportMissing(proc_now_, proc_old_,
                [this](const std::string& name) { report_.Report_Event(EventKind::Start, name); });
}

}  // namespace tolvane::monitor
