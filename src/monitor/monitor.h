// The monitoring as one piece: the scan, the report and the detector wired to the platform.
#pragma once

#include <memory>

#include "monitor/change_detector.h"
#include "monitor/event_report.h"
#include "monitor/look_recorder.h"
#include "monitor/process_event_reporter.h"
#include "monitor/process_scan.h"
#include "platform/process_events.h"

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
      : options_(options),
        recorder_(os.processes),
        scan_({recorder_, os.threads, os.hung, os.diagnostics}),
        report_({os.clock, os.beeper, os.files, os.folder, os.diagnostics}, options, list),
        detector_(scan_, report_, options) {}

  // Start-up: both upper indexes to 0, no baseline.
  void Reset() { detector_.Reset(); }

  // Reports every program, also those that start and end between two ticks, as events tells
  // of them (which must outlive the monitoring). Made before the first tick.
  void WatchBetween(platform::ProcessEvents& events) {
    between_ = std::make_unique<ProcessEventReporter>(events, report_, options_);
    recorder_.SetRecording(true);
  }

  // Undoes WatchBetween before the first tick, when the events cannot be taken after all: the
  // ticks alone report from then on, and the events may go.
  void StopWatchingBetween() {
    between_.reset();
    recorder_.SetEnded(nullptr);
    recorder_.SetRecording(false);
  }

  // One tick of the 500 ms timer; also an extra look between two ticks.
  void Tick() {
    if (between_) {
      between_->Drain();
      // A picture that is still the last look is what the baseline holds already.
      if (!between_->PictureIsLastLook() || !detector_.BaselineIsLastScan()) {
        detector_.RefillBaseline([this](Name_List& baseline) { between_->FillBaseline(baseline); });
      }
      recorder_.SetEnded(&between_->Ended());
    }
    const bool looked = detector_.Timer1_Timer();
    if (between_ && looked) between_->TakeLook(recorder_);
  }

  // Reports what the process events told since the last call (with WatchBetween only); when
  // events were lost, a look follows at once and puts the picture right.
  void DrainEvents() {
    if (!between_) return;
    between_->Drain();
    if (between_->WantsLook()) Tick();
  }

  // At the end of the run: tells what the process events brought since the last tick, and the
  // count of programs too fast to list that has not been told yet.
  void Finish() {
    if (between_) between_->Finish();
  }

  // Hands every report to sink too.
  void SetSink(EventSink* sink) { report_.SetSink(sink); }

  // For an end that skips the destructors: a last try for the log records that wait.
  void FlushLog() { report_.FlushLog(); }

  const ChangeDetector& Detector() const { return detector_; }
  const ProcessEventReporter* Between() const { return between_.get(); }

 private:
  const platform::CheckBoxes& options_;
  LookRecorder recorder_;
  ProcessScan scan_;
  EventReport report_;
  ChangeDetector detector_;
  std::unique_ptr<ProcessEventReporter> between_;
};

}  // namespace tolvane::monitor
