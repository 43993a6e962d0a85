// RunConsole: the monitoring wired to the Linux platform, printing its list to standard output.
#include "app/console/console_main.h"

#include <signal.h>

#include <chrono>

#include "monitor/monitor.h"
#include "platform/console/option_holder.h"
#include "platform/console/stdout_event_list.h"
#include "platform/console/tick_waiter.h"
#include "platform/linux/file_appender.h"
#include "platform/linux/file_places.h"
#include "platform/linux/local_clock.h"
#include "platform/linux/proc_fs.h"
#include "platform/linux/profile_linux.h"
#include "platform/linux/stderr_diagnostics.h"
#include "platform/linux/terminal_beeper.h"
#include "settings/settings.h"

namespace tolvane::app {

int RunConsole() {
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
  linux_os::FilePlaces folder(linux_os::Os_Place_Facts());
  linux_os::StderrDiagnostics diagnostics;
  console::OptionHolder options;
  console::StdoutEventList list;
  LinuxProfile profile;
  settings::Load_Setting(profile, options, settings::Settings_Path(folder));

  monitor::Monitor monitor(
      {proc.Processes(), proc.Threads(), proc.Hung(), clock, beeper, files, folder, diagnostics},
      options, list);
  monitor.Reset();
  while (timer.Wait()) monitor.Tick();
  settings::Save_Setting(profile, options, settings::Settings_Path(folder), &diagnostics);
  return 0;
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

}  // namespace tolvane::app
