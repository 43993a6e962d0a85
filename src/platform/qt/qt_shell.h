// The shell's opening of a web address, handed to the desktop's program for web addresses.
#pragma once

#include "platform/shell.h"

namespace tolvane::qt {

class QtShell : public platform::Shell {
 public:
  // Opens only an http or https address; anything else is refused.
  Status OpenAddress(std::string_view address) override;
};

}  // namespace tolvane::qt
