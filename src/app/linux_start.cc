// RunOnOwnFiles and LinuxParts: what the window and the terminal mode set up alike.
#include "app/linux_start.h"

#include <signal.h>

#include "platform/linux/profile_file.h"
#include "settings/settings.h"
#include "startup/one_instance.h"

namespace tolvane::app {

// The places, diagnostics and lock handed to run live on this call's stack, so nothing run leaves
// behind may still refer to them once it returns.
int RunOnOwnFiles(bool show_window,
                  const std::function<int(platform::linux_os::FilePlaces& places,
                                          platform::linux_os::StderrDiagnostics& diagnostics,
                                          platform::linux_os::InstanceLock& lock)>& run) {
  signal(SIGXFSZ, SIG_IGN);
  platform::linux_os::FilePlaces places(platform::linux_os::OsPlaceFacts());
  platform::linux_os::StderrDiagnostics diagnostics;
  platform::linux_os::InstanceLock lock;
  const std::string settings_path = settings::SettingsPath(places);
  return startup::RunAlone(lock, diagnostics, settings_path, show_window, [&] {
    // Done inside the callback, once the claim is held: earlier, it could delete the temporary
    // file of a save that another running copy is still making.
    platform::profile_file::RemoveStaleTemporaries(settings_path);
    return run(places, diagnostics, lock);
  });
}

LinuxParts::LinuxParts(platform::linux_os::FilePlaces& folder,
                       platform::linux_os::StderrDiagnostics& diagnostics, platform::Beeper& beeper)
    : folder_(folder),
      diagnostics_(diagnostics),
      beeper_(beeper),
      profile_(&diagnostics),
      settings_path_(settings::SettingsPath(folder)) {}

// The three process views come from the one proc_, the same object UseHints passes its hints to.
// The braces fill by position, so their order must follow MonitorPlatform's.
monitor::MonitorPlatform LinuxParts::Monitoring() {
  return {proc_.Processes(), proc_.Threads(), proc_.Hung(), clock_,
          beeper_,           files_,          folder_,      diagnostics_};
}

// Call before EveryProgram and SaveEvery: both work from every_, which holds only its default
// until then.
void LinuxParts::LoadEvery() { every_ = settings::LoadEvery(profile_, settings_path_); }

bool LinuxParts::SaveEvery() { return settings::SaveEvery(profile_, every_, settings_path_); }

}  // namespace tolvane::app
