// ShellExecuteA: a result above 32 means the shell took the request.
#include "platform/win32/win32_shell.h"

#include <string>

#include "platform/win32/code_page.h"

namespace tolvane::platform::win32 {

bool Win32Shell::OpenAddress(std::string_view address) {
  const std::string target = Utf8ToAnsi(address);
  const HINSTANCE result =
      ShellExecuteA(form_.Form(), "open", target.c_str(), "", "", SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace tolvane::platform::win32
