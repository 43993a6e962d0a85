// tolvane.exe: the window Tolvane_S, its icon and menu, wired to the monitoring and the settings.
#include <cstdint>

#include "monitor/monitor.h"
#include "platform/win32/ansi_edges.h"
#include "platform/win32/code_page.h"
#include "platform/win32/file_appender.h"
#include "platform/win32/form_controls.h"
#include "platform/win32/instance_win32.h"
#include "platform/win32/notify_area.h"
#include "platform/win32/profile_win32.h"
#include "platform/win32/program_folder.h"
#include "platform/win32/report_page.h"
#include "platform/win32/small_services.h"
#include "platform/win32/tolvane_s.h"
#include "platform/win32/toolhelp.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_window.h"
#include "settings/settings.h"
#include "startup/one_instance.h"
#include "ui/settings_and_monitor_core.h"
#include "ui/tolvane_s_events.h"
#include "ui/tolvane_try.h"

namespace w = tolvane::platform::win32;

namespace {

// The window, its icon and the monitoring until the exit sequence has run.
int ShowAndRun(HINSTANCE instance, w::ModuleProgramFolder& folder,
               w::DebugDiagnostics& diagnostics) {
  uint64_t scans = 0;
  // Names are UTF-8 inside the program: converted as the process list is read, and back into the
  // ANSI code page as the log is written.
  w::ToolhelpProcesses ansi_processes(scans);
  w::Utf8ProcessNames processes(ansi_processes);
  w::ToolhelpThreads threads(scans);
  w::User32HungTest hung;
  w::LocalClock clock;
  w::DefaultBeeper beeper;
  w::Win32FileAppender file_bytes;
  w::AnsiTextFiles files(file_bytes);
  w::Win32Profile profile;

  auto form = w::Tolvane_S::Create(instance, TOLVANE_URL, "トルヴァン " TOLVANE_VERSION);
  if (!form) {
    diagnostics.Warn("the window cannot be made");
    return 1;
  }
  w::FormCheckBoxes boxes(*form);
  w::FormEventList list(*form);
  tolvane::monitor::Monitor monitor(
      {processes, threads, hung, clock, beeper, files, folder, diagnostics}, boxes, list);
  tolvane::ui::SettingsAndMonitorCore core(profile, folder, boxes, monitor, &diagnostics);

  w::Win32Window window(*form);
  w::Win32NotifyArea area;
  w::Win32PopupMenu menu(*form);
  w::Win32Shell shell(*form);
  tolvane::ui::Tolvane_Try tray(area);
  tolvane::ui::Tolvane_S_Events events({window, window, menu, shell, tray, core});
  form->Connect(&events);

  events.Form_Load();
  return form->Run();
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  w::ModuleProgramFolder folder;
  w::DebugDiagnostics diagnostics;
  // The report reads the log beside a running copy too: it writes only its own page.
  if (w::ReportAsked()) return w::RunReportPage(folder, diagnostics);
  // One copy per set of files: a second start shows the first one's window and ends.
  w::Win32Instance lock(w::kFormClassName);
  return tolvane::startup::RunAlone(lock, diagnostics, tolvane::settings::SettingsPath(folder),
                                    true,
                                    [&] { return ShowAndRun(instance, folder, diagnostics); });
}
