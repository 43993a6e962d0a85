// The shell's opening of the web address, with ShellExecuteA on behalf of the main window.
#pragma once

#include "platform/shell.h"
#include "platform/win32/tolvane_s.h"

namespace tolvane::platform::win32 {

// The address goes to ShellExecuteA in the ANSI code page as the file of the "open" operation,
// with the window form as the asking window, no parameters and no folder (real empty strings),
// and the started program's window shown normally. form must outlive the shell.
class Win32Shell final : public Shell {
 public:
  explicit Win32Shell(const Tolvane_S& form) : form_(form) {}
  Status OpenAddress(std::string_view address) override;

 private:
  const Tolvane_S& form_;
};

}  // namespace tolvane::platform::win32
