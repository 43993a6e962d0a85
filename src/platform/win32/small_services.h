// The run-time library's small services on Windows: local time, the default beep, diagnostics.
#pragma once

#include <string_view>

#include "platform/runtime.h"

namespace tolvane::platform::win32 {

// GetLocalTime: the user's local date and time.
class LocalClock final : public Clock {
 public:
  LocalDateTime Now() override;
};

// MessageBeep(MB_OK): the sound the user chose for the default beep.
class DefaultBeeper final : public Beeper {
 public:
  void Beep() override;
};

// Each line (UTF-8) to the debugger (OutputDebugStringW) and, in the ANSI code page, to standard
// error when there is one.
class DebugDiagnostics final : public Diagnostics {
 public:
  void Warn(std::string_view message) override;
};

}  // namespace tolvane::platform::win32
