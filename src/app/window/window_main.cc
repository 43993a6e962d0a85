// RunWindow: the Qt window, the icon and the menu wired to the window's handlers and the core.
#include "app/window/window_main.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <new>
#include <optional>

#include "app/console/console_main.h"
#include "app/linux_start.h"
#include "app/window/every_program_qt.h"
#include "monitor/monitor.h"
#include "platform/linux/file_places.h"
#include "platform/linux/instance_lock.h"
#include "platform/linux/profile_linux.h"
#include "platform/linux/stderr_diagnostics.h"
#include "platform/qt/display_start/unusable_display_fallback.h"
#include "platform/qt/exit_signals.h"
#include "platform/qt/fonts.h"
#include "platform/qt/form_controls.h"
#include "platform/qt/handler_wiring.h"
#include "platform/qt/qt_beeper.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/session_end/lost_display_exit.h"
#include "platform/qt/show_requests.h"
#include "platform/qt/tolvane_s.h"
#include "platform/qt/tray_icon.h"
#include "ui/settings_and_monitor_core.h"
#include "ui/text.h"
#include "ui/tolvane_s_events.h"
#include "ui/tolvane_try.h"

namespace tolvane::app {

namespace {

// The window, the icon and the monitoring until the exit sequence has run.
int ShowAndRun(QApplication& app, bool every_program, platform::linux_os::FilePlaces& folder,
               platform::linux_os::StderrDiagnostics& diagnostics,
               platform::linux_os::InstanceLock& lock) {
  QApplication::setQuitOnLastWindowClosed(false);  // the window is hidden most of the time
  QApplication::setApplicationName(QStringLiteral("tolvane"));
  QApplication::setApplicationVersion(QStringLiteral(TOLVANE_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral("tolvane"));
  qt::ExitSignals exit_signals;
  qt::InstallFontSubstitutes();

  qt::QtBeeper beeper;
  LinuxParts parts(folder, diagnostics, beeper);
  platform::LinuxProfile& profile = parts.Profile();
  // The file is written only in the exit sequence: its four options (at QueryUnload) and the
  // Every key reach it in one replacement, committed right after.
  profile.HoldWrites();

  qt::Tolvane_S form(QStringLiteral(TOLVANE_URL), QStringLiteral("トルヴァン " TOLVANE_VERSION));
  qt::FormCheckBoxes boxes(form);
  qt::FormEventList list(form);
  monitor::Monitor monitor(parts.Monitoring(), boxes, list);
  ui::SettingsAndMonitorCore core(profile, folder, boxes, monitor, &diagnostics);
  QApplication::setWindowIcon(form.windowIcon());

  // Deleted before the application object, whatever way the run ends.
  auto icon = std::make_unique<qt::TrayIcon>(form.windowIcon());
  qt::QtWindow window(form, [&icon] { return icon->Reachable(); });
  qt::QtShell shell;
  ui::Tolvane_Try tray(*icon);
  ui::Tolvane_S_Events events({window, window, *icon, shell, tray, core});
  qt::ConnectHandlers(events, form, *icon, exit_signals, app);
  qt::ConnectTrayFallback(events, window, form, *icon);
  // Another copy started on the same files shows this one's window, as the item "表示" does.
  qt::ShowRequests show_requests(lock);
  QObject::connect(&show_requests, &qt::ShowRequests::requested, &form, [&events] {
    if (!events.Ended()) events.mnushow_Click();
  });

  parts.LoadEvery();
  std::unique_ptr<EveryProgramQt> between;
  if (parts.EveryProgram(every_program)) {
    between = std::make_unique<EveryProgramQt>(
        monitor, events, diagnostics,
        [&parts](platform::linux_os::ChangeHints* hints) { parts.UseHints(hints); });
  }
  // Qt ends the process itself when the display goes: the options are saved all the same.
  std::optional<qt::LostDisplayExit> display_loss(std::in_place, [&] {
    events.DisplayLost();
    parts.SaveEvery();
    profile.CommitWrites();
    monitor.FlushLog();
  });

  events.Form_Load();
  const int status = events.Ended() ? 0 : QApplication::exec();
  events.Form_QueryUnload();  // for a loop that ended some other way
  parts.SaveEvery();
  profile.CommitWrites();
  display_loss.reset();
  monitor.Finish();  // before the events' source goes
  between.reset();
  icon.reset();
  return status;
}

}  // namespace

int RunWindow(int argc, char** argv, bool every_program) {
  try {
    // Before the claim on the files, which the terminal mode makes anew when Qt finds no display
    // it can use after all (the trial connection passed, Qt's own failed, or Qt was named a
    // platform that does not start).
    std::optional<QApplication> app;
    {
      qt::UnusableDisplayFallback fallback([every_program] {
        KeepLostReadersFromEnding();
        std::fputs("tolvane: the toolkit cannot open the display; watching in the terminal\n",
                   stderr);
        return RunConsole({every_program});
      });
      app.emplace(argc, argv);
    }
    return RunOnOwnFiles(true, [&](platform::linux_os::FilePlaces& places,
                                   platform::linux_os::StderrDiagnostics& diagnostics,
                                   platform::linux_os::InstanceLock& lock) {
      return ShowAndRun(*app, every_program, places, diagnostics, lock);
    });
  } catch (const std::bad_alloc& failure) {  // before or after the event loop, which none may cross
    platform::linux_os::StderrDiagnostics diagnostics;
    TellOutOfMemory(diagnostics, failure.what());
    return 1;
  }
}

}  // namespace tolvane::app
