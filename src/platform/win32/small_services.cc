// GetLocalTime, MessageBeep and OutputDebugStringA behind the run-time interfaces.
#include "platform/win32/small_services.h"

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
  OutputDebugStringA(line.c_str());
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace tolvane::platform::win32
