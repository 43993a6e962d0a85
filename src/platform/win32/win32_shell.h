// The shell's "open" of the web address, with ShellExecuteA.
#pragma once

#include "platform/shell.h"

namespace tolvane::platform::win32 {

// The texts go to ShellExecuteA in the ANSI code page; empty ones as real empty strings.
class Win32Shell final : public Shell {
 public:
  bool ShellExecute(uint32_t window, std::string_view operation, std::string_view file,
                    std::string_view parameters, std::string_view directory,
                    int show_command) override;
};

}  // namespace tolvane::platform::win32
