// The desktop shell, which opens documents and web addresses with the user's programs.
#pragma once

#include <cstdint>
#include <string_view>

namespace tolvane::platform {

// nShowCmd value: show the opened program's window normally.
inline constexpr int SW_SHOWNORMAL = 1;

class Shell {
 public:
  virtual ~Shell() = default;
  // Asks the desktop to carry out operation ("open") on file (UTF-8), with parameters, in
  // directory, showing the started program as show_command says; window is the asking window's
  // handle. Returns at once with whether the request was handed over; the caller does not look.
  // No command interpreter ever sees file.
  virtual bool ShellExecute(uint32_t window, std::string_view operation, std::string_view file,
                            std::string_view parameters, std::string_view directory,
                            int show_command) = 0;
};

}  // namespace tolvane::platform
