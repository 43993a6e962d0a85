// RunConsole: the monitoring wired to the Linux platform, printing its list to standard output.
#include "app/console/console_main.h"

#include <signal.h>

#include <chrono>
#include <mutex>
#include <optional>

#include "monitor/journal_sink.h"
#include "monitor/monitor.h"
#include "platform/console/option_holder.h"
#include "platform/console/stdout_event_list.h"
#include "platform/console/tick_waiter.h"
#include "platform/linux/file_appender.h"
#include "platform/linux/file_places.h"
#include "platform/linux/instance_lock.h"
#include "platform/linux/journal/native_journal.h"
#include "platform/linux/local_clock.h"
#include "platform/linux/proc_events/between_pump.h"
#include "platform/linux/proc_events/every_program.h"
#include "platform/linux/proc_fs.h"
#include "platform/linux/profile_file.h"
#include "platform/linux/profile_linux.h"
#include "platform/linux/service/service_notify.h"
#include "platform/linux/stderr_diagnostics.h"
#include "platform/linux/terminal_beeper.h"
#include "settings/every_key.h"
#include "settings/settings.h"
#include "startup/one_instance.h"

namespace tolvane::app {

namespace {
// The list of a service whose lines go to the journal as entries of their own.
class No_List final : public platform::EventList {
 public:
  void AppendLine(std::string_view) override {}
};

// The monitoring until an ending signal, its options read at the start and saved at the end.
int Watch(const Run_Options& run, platform::linux_os::FilePlaces& folder,
          platform::linux_os::StderrDiagnostics& diagnostics) {
  using namespace platform;
  console::TickWaiter timer(std::chrono::milliseconds(500));
  // A reader that goes away (a closed pipe) must not end the monitoring: the write just fails.
  // Ignored only once the ending signals are taken by the timer, so that an ignored SIGPIPE tells
  // an onlooker that the program is ready for them.
  signal(SIGPIPE, SIG_IGN);

  linux_os::ProcFs proc;
  linux_os::LocalClock clock;
  linux_os::TerminalBeeper beeper;
  linux_os::PosixFileAppender files;
  console::OptionHolder options;
  console::StdoutEventList stdout_list;
  // Run as a service with its output in the journal, each event is an entry with its fields.
  const bool to_journal = linux_os::Stdout_Is_Journal();
  No_List no_list;
  EventList& list = to_journal ? static_cast<EventList&>(no_list) : stdout_list;
  std::optional<linux_os::Native_Journal> journal;
  std::optional<monitor::Journal_Sink> journal_sink;
  if (to_journal) journal_sink.emplace(journal.emplace(), stdout_list, diagnostics);
  LinuxProfile profile(&diagnostics);
  settings::Load_Setting(profile, options, settings::Settings_Path(folder));
  const settings::Every_Setting every =
      settings::Load_Every(profile, settings::Settings_Path(folder));

  monitor::Monitor monitor(
      {proc.Processes(), proc.Threads(), proc.Hung(), clock, beeper, files, folder, diagnostics},
      options, list);
  monitor.Reset();
  if (journal_sink) monitor.Set_Sink(&*journal_sink);

  // Between two ticks a thread of its own reports what the process events tell, or runs an
  // extra look; the lock keeps it and the ticks one at a time.
  std::mutex one_at_a_time;
  linux_os::Every_Program between;
  std::optional<linux_os::Between_Pump> pump;
  if (run.every_program || every.On()) {
    switch (between.Start(diagnostics)) {
      case linux_os::Every_Program::Way::kConnector:
        monitor.Watch_Between(between.Events());
        pump.emplace(one_at_a_time);
        pump->Start_Draining(between.Events().Wake_Fd(), [&] { monitor.Drain_Events(); });
        break;
      case linux_os::Every_Program::Way::kInotify:
        pump.emplace(one_at_a_time);
        pump->Start_Looking(between.Waker(), [&] { monitor.Tick(); });
        break;
      case linux_os::Every_Program::Way::kNone:
        break;
    }
  }
  // Run as a service of Type=notify, it counts as started only now that its source listens.
  linux_os::Tell_Ready(between.Told().empty() ? "the half-second looks" : between.Told());
  while (timer.Wait()) {
    std::lock_guard lock(one_at_a_time);
    monitor.Tick();
  }
  linux_os::Tell_Stopping();
  pump.reset();
  monitor.Finish();
  // The four options and the Every key reach the file in one replacement.
  profile.Hold_Writes();
  settings::Save_Setting(profile, options, settings::Settings_Path(folder), &diagnostics);
  settings::Save_Every(profile, every, settings::Settings_Path(folder));
  profile.Commit_Writes();
  return 0;
}

}  // namespace

int Run_On_Own_Files(bool show_window,
                     const std::function<int(platform::linux_os::FilePlaces& places,
                                             platform::linux_os::StderrDiagnostics& diagnostics,
                                             platform::linux_os::Instance_Lock& lock)>& run) {
  signal(SIGXFSZ, SIG_IGN);
  platform::linux_os::FilePlaces places(platform::linux_os::Os_Place_Facts());
  platform::linux_os::StderrDiagnostics diagnostics;
  platform::linux_os::Instance_Lock lock;
  const std::string settings_path = settings::Settings_Path(places);
  return startup::Run_Alone(lock, diagnostics, settings_path, show_window, [&] {
    platform::profile_file::RemoveStaleTemporaries(settings_path);
    return run(places, diagnostics, lock);
  });
}

int RunConsole(const Run_Options& run) {
  return Run_On_Own_Files(
      false, [&](platform::linux_os::FilePlaces& places,
                 platform::linux_os::StderrDiagnostics& diagnostics,
                 platform::linux_os::Instance_Lock&) { return Watch(run, places, diagnostics); });
}

std::string Files_Help() {
  platform::linux_os::FilePlaces places(platform::linux_os::Os_Place_Facts());
  const auto shown = [&](const char* name) {
    const std::string path = places.PathOf(name);
    return path.empty() ? std::string("(no home folder to keep it in)") : path;
  };
  return std::string("\nThe options are kept in ") + shown("Tolvane.ini") +
         "\nand the events appended to " + shown("Tolvane.csv") + "\n";
}

std::string Exit_Status_Help() {
  return "\nExit status:\n"
         "  0  ended by the user, a signal or the end of the session\n"
         "  1  a failure\n"
         "  2  a mistake on the command line\n"
         "  3  already running: another copy uses the same Tolvane.ini and Tolvane.csv, or\n"
         "     .Tolvane.ini.lock is not a regular file, so no check for one could be made\n";
}

}  // namespace tolvane::app
