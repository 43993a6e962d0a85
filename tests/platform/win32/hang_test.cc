// A real program whose window stops answering, seen through the Tool Help lists and USER32's
// hung test as the scan of the running program sees it.
#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_runtime.h"
#include "monitor/process_scan.h"
#include "platform/win32/toolhelp.h"
#include "platform/win32/win_api.h"

namespace tolvane::platform::win32 {
namespace {

// The helper tolvane_hang.exe, built beside this test program.
std::wstring HelperPath() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  folder.resize(folder.find_last_of(L"\\/") + 1);
  return folder + L"tolvane_hang.exe";
}

struct Watched {
  DWORD pid = 0;
  int reports = 0;     // "not responding" lines that name the helper's process
  bool ended = false;  // the helper came back and exited 0
};

// Starts the helper with a hang of hang_ms and scans the processes twice a second, as the
// program's tick does, until the helper has ended.
Watched WatchHelper(DWORD hang_ms) {
  Watched watched;
  std::wstring command = L"\"" + HelperPath() + L"\" " + std::to_wstring(hang_ms);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &child)) {
    ADD_FAILURE() << "the helper did not start: error " << GetLastError();
    return watched;
  }
  watched.pid = child.dwProcessId;
  EXPECT_EQ(WaitForInputIdle(child.hProcess, 60000), 0u) << "the helper's window did not come up";

  uint64_t scans = 0;
  ToolhelpProcesses processes(scans);
  ToolhelpThreads threads(scans);
  User32HungTest hung;
  fakes::FakeDiagnostics diagnostics;
  monitor::ProcessScan scan({processes, threads, hung, diagnostics});
  monitor::Name_List names;
  int32_t max = 0;
  const DWORD limit = hang_ms + 60000;
  const DWORD start = GetTickCount();
  while (WaitForSingleObject(child.hProcess, 500) == WAIT_TIMEOUT) {
    if (GetTickCount() - start > limit) {
      ADD_FAILURE() << "the helper did not end";
      TerminateProcess(child.hProcess, 3);
      break;
    }
    scan.Scan_Process(names, max);
  }
  DWORD status = 1;
  watched.ended = GetExitCodeProcess(child.hProcess, &status) && status == 0;
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  const std::string process = "(process " + std::to_string(watched.pid) + ",";
  for (const std::string& warning : diagnostics.warnings) {
    if (warning.find(process) == std::string::npos) continue;
    EXPECT_EQ(warning.rfind("not responding: tolvane_hang.exe " + process, 0), 0u) << warning;
    ++watched.reports;
  }
  return watched;
}

TEST(HungWindowTest, AWindowSilentForSevenSecondsIsReportedOnce) {
  const Watched watched = WatchHelper(7000);
  EXPECT_TRUE(watched.ended);
  EXPECT_EQ(watched.reports, 1);
}

TEST(HungWindowTest, AWindowSilentForFourSecondsIsNotReported) {
  const Watched watched = WatchHelper(4000);
  EXPECT_TRUE(watched.ended);
  EXPECT_EQ(watched.reports, 0);
}

}  // namespace
}  // namespace tolvane::platform::win32
