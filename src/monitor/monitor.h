// The monitoring as one piece: the scan, the report and the detector wired to the platform.
#pragma once

#include "monitor/change_detector.h"
#include "monitor/event_report.h"
#include "monitor/process_scan.h"

namespace tolvane::monitor {

// Everything of the OS that the monitoring uses.
struct MonitorPlatform {
  platform::ProcessSnapshot& processes;
  platform::ThreadSnapshot& threads;
  platform::HungThreadTest& hung;
  platform::Clock& clock;
  platform::Beeper& beeper;
  platform::FileAppender& files;
  platform::ProgramFolder& folder;
  platform::Diagnostics& diagnostics;
};

class Monitor {
 public:
  Monitor(const MonitorPlatform& os, const platform::CheckBoxes& options, platform::EventList& list)
      : scan_({os.processes, os.threads, os.hung, os.diagnostics}),
        report_({os.clock, os.beeper, os.files, os.folder, os.diagnostics}, options, list),
        detector_(scan_, report_, options) {}

  // Start-up: both upper indexes to 0, no baseline.
  void Reset() { detector_.Reset(); }
  // One tick of the 500 ms timer.
  void Tick() { detector_.Timer1_Timer(); }

  const Change_Detector& Detector() const { return detector_; }

 private:
  Process_Scan scan_;
  Event_Report report_;
  Change_Detector detector_;
};

}  // namespace tolvane::monitor
