// ShellExecuteA: a result above 32 means the shell took the request.
#include "platform/win32/win32_shell.h"

#include <string>

#include "platform/win32/code_page.h"

namespace tolvane::platform::win32 {

Status Win32Shell::OpenAddress(std::string_view address) {
  const std::string target = Utf8ToAnsi(address);
  const HINSTANCE result =
      ShellExecuteA(form_.Form(), "open", target.c_str(), "", "", SW_SHOWNORMAL);
  const INT_PTR code = reinterpret_cast<INT_PTR>(result);
  if (code > 32) return Status::Ok();
  // At 32 or below the result is the shell's error number (0: out of memory).
  return Status::Error("the shell did not take the address", static_cast<int>(code));
}

}  // namespace tolvane::platform::win32
