// The start that both modes of the Linux programs share: the claim on the program's files, and
// the platform's parts that the monitoring and the settings file run on.
#pragma once

#include <functional>
#include <string>

#include "monitor/monitor.h"
#include "platform/linux/file_appender.h"
#include "platform/linux/file_places.h"
#include "platform/linux/instance_lock.h"
#include "platform/linux/local_clock.h"
#include "platform/linux/proc_fs.h"
#include "platform/linux/profile_linux.h"
#include "platform/linux/stderr_diagnostics.h"
#include "settings/every_key.h"

namespace tolvane::app {

// Before anything reads the settings or writes the log: a write past the file size limit made
// to fail (EFBIG, as on a full disk) instead of ending the program with half a record in the log
// and the options unsaved; the places of the files; the claim on them; the stale temporary files
// of a killed save removed. Then returns run's status, or startup::kAlreadyRunning at once when
// another copy uses the same files (asked first to show its window when show_window).
int RunOnOwnFiles(bool show_window,
                  const std::function<int(platform::linux_os::FilePlaces& places,
                                          platform::linux_os::StderrDiagnostics& diagnostics,
                                          platform::linux_os::InstanceLock& lock)>& run);

// The processes, the clock, the log file's appender and the settings file, the same in both
// modes; the beep is each mode's own. folder, diagnostics and beeper must outlive the parts.
class LinuxParts {
 public:
  LinuxParts(platform::linux_os::FilePlaces& folder,
             platform::linux_os::StderrDiagnostics& diagnostics, platform::Beeper& beeper);

  // Everything of the OS that the monitoring uses.
  monitor::MonitorPlatform Monitoring();

  // The settings file: its profile functions (they tell their failures to diagnostics) and its
  // full path.
  platform::LinuxProfile& Profile() { return profile_; }
  const std::string& SettingsPath() const { return settings_path_; }

  // Reads the settings file's Every key and keeps it for EveryProgram and SaveEvery.
  void LoadEvery();
  // Whether every program is reported, also between two looks: asked on the command line, or
  // by the Every key read.
  bool EveryProgram(bool asked) const { return asked || every_.On(); }
  // Writes the kept Every key back, only where the file held it at start (settings::SaveEvery).
  bool SaveEvery();

  // Where the looks learn which processes changed (see ProcFs::UseHints).
  void UseHints(platform::linux_os::ChangeHints* hints) { proc_.UseHints(hints); }

 private:
  platform::linux_os::FilePlaces& folder_;
  platform::linux_os::StderrDiagnostics& diagnostics_;
  platform::Beeper& beeper_;
  platform::linux_os::ProcFs proc_;
  platform::linux_os::LocalClock clock_;
  platform::linux_os::PosixFileAppender files_;
  platform::LinuxProfile profile_;
  const std::string settings_path_;
  settings::EverySetting every_;
};

}  // namespace tolvane::app
