// ShellExecuteA: a result above 32 means the shell took the request.
#include "platform/win32/win32_shell.h"

#include <string>

#include "platform/win32/code_page.h"
#include "platform/win32/handles.h"

namespace tolvane::platform::win32 {

bool Win32Shell::ShellExecute(uint32_t window, std::string_view operation, std::string_view file,
                              std::string_view parameters, std::string_view directory,
                              int show_command) {
  const std::string op = Utf8ToAnsi(operation);
  const std::string target = Utf8ToAnsi(file);
  const std::string arguments = Utf8ToAnsi(parameters);
  const std::string folder = Utf8ToAnsi(directory);
  const HINSTANCE result = ShellExecuteA(HandleFrom<HWND>(window), op.c_str(), target.c_str(),
                                         arguments.c_str(), folder.c_str(), show_command);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace tolvane::platform::win32
