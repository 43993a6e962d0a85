// GetLocalTime, MessageBeep and OutputDebugStringW behind the run-time interfaces.
#include "platform/win32/small_services.h"

#include "platform/win32/ansi_names.h"
#include "platform/win32/win_api.h"

#include <string>

namespace tolvane::platform::win32 {

LocalDateTime LocalClock::Now() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

void DefaultBeeper::Beep() { MessageBeep(MB_OK); }

void DebugDiagnostics::Warn(std::string_view message) {
  std::string line = "tolvane: ";
  line += message;
  line += "\r\n";
  OutputDebugStringW(Utf8ToWideShown(line).c_str());
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
  // Standard error gets the ANSI code page, as the log file does.
  std::string ansi;
  AnsiNames().ToAnsi(line, ansi);
  DWORD written = 0;
  WriteFile(err, ansi.data(), static_cast<DWORD>(ansi.size()), &written, nullptr);
}

}  // namespace tolvane::platform::win32
