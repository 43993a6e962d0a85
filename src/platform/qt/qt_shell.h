// The shell's "open" of a web address, handed to the desktop's program for web addresses.
#pragma once

#include "platform/shell.h"

namespace tolvane::qt {

class QtShell : public platform::Shell {
 public:
  // Opens only "open" of an http or https address; anything else is refused (false).
  bool ShellExecute(uint32_t window, std::string_view operation, std::string_view file,
                    std::string_view parameters, std::string_view directory,
                    int show_command) override;
};

}  // namespace tolvane::qt
