// RunAutostart: the autostart entry for the running program's own path.
#include "app/autostart_main.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/linux/autostart/autostart_entry.h"
#include "platform/linux/program_folder.h"

namespace tolvane::app {
namespace {

// The running program's absolute path; a program file replaced while it runs (by an upgrade)
// shows as " (deleted)" behind the path, which names the new file.
std::string ProgramPath() {
  std::string path = platform::linux_os::ReadExeLink("/proc/self/exe");
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
  return path;
}

}  // namespace

int RunAutostart(bool on) {
  using namespace platform::linux_os;
  const std::string entry = AutostartEntryPath(OsPlaceFacts());
  if (entry.empty()) {
    std::fputs("tolvane: no home folder to keep the autostart entry in\n", stderr);
    return 1;
  }
  AutostartOutcome outcome =
      Status::Error("cannot name this program: its path holds a control character");
  if (!on) {
    outcome = RemoveAutostartEntry(entry);
  } else if (const auto text = AutostartEntryText(ProgramPath())) {
    outcome = WriteAutostartEntry(entry, *text);
  }
  if (!outcome) {
    std::fprintf(stderr, "tolvane: the autostart entry %s %s\n", entry.c_str(),
                 outcome.GetStatus().Message().c_str());
    return 1;
  }
  const bool changed = *outcome;
  if (on) {
    std::printf(changed ? "tolvane starts at login from now on (%s)\n"
                        : "tolvane already starts at login (%s)\n",
                entry.c_str());
  } else {
    std::printf(changed ? "tolvane no longer starts at login (%s removed)\n"
                        : "tolvane did not start at login (no %s)\n",
                entry.c_str());
  }
  return 0;
}

}  // namespace tolvane::app
